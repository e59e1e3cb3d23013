// draw_large_text with any string, position, flags, colours and the scales
// the interface allows (1 to 8): only the graphics plane, the graphics work
// area and the pattern buffer are written, nothing is allocated, the status
// is a graphics BIOS status, and a failed string keeps the text position.
//   input: x, y (16-bit), flags (16-bit), colour, background, x scale,
//          y scale (a byte each), the kept position x, y (16-bit), then the
//          string (to its first NUL)
#include <string>
#include <vector>

#include "program/bigtext/enlarge.h"
#include "program/bigtext/large_text.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "tests/fuzz/fuzz_support.h"
#include "program/textui/gbios.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Reader in(data, size);
  const int16_t x = in.i16();
  const int16_t y = in.i16();
  const uint16_t flags = in.u16();
  const int16_t colour = in.u8() % 8;
  const int16_t background = in.u8() % 8;
  const int16_t x_scale = static_cast<int16_t>(in.u8() % 8 + 1);
  const int16_t y_scale = static_cast<int16_t>(in.u8() % 8 + 1);
  const LargeTextCursor kept{in.i16(), in.i16()};
  const std::string text = in.rest();  // c_str() ends it at its first NUL

  pc98::machine_reset();
  reset_graphics_bios_state();
  reset_large_text_state();
  FUZZ_CHECK(start_graphics_bios() == 0, "the graphics BIOS did not start");
  large_text_cursor = kept;
  static std::vector<uint8_t> before;
  fuzz::snapshot_memory(before);
  const uint32_t blocks = pc98::far_heap_blocks(), used = pc98::far_heap_used();

  const int16_t status = draw_large_text(text.c_str(), x, y, flags, colour, background, x_scale, y_scale);

  FUZZ_CHECK(status == 0 || status == 5, "status " + std::to_string(status));
  if (status != 0)
    FUZZ_CHECK(large_text_cursor.x == kept.x && large_text_cursor.y == kept.y,
               "a failed string moved the text position");
  FUZZ_CHECK(pc98::far_heap_blocks() == blocks && pc98::far_heap_used() == used,
             "far memory allocated while drawing");
  const uint32_t work = static_cast<uint32_t>(graphics_work_segment()) << 4;
  const std::vector<fuzz::Range> allowed = {
      {0xA8000, 0xA8000 + 32000},  // blue plane
      {0xB0000, 0xB0000 + 32000},  // red plane
      {0xB8000, 0xB8000 + 32000},  // green plane
      {work, work + kGraphicsWorkAreaBytes},
      {kPatternBuffer.linear(), kPatternBuffer.linear() + kPatternBufferBytes}};
  const long changed = fuzz::first_change_outside(before, allowed);
  FUZZ_CHECK(changed < 0, "written outside the plane and the work areas at " + std::to_string(changed));
  stop_graphics_bios();
  return 0;
}
