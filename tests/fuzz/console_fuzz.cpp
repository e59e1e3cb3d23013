// Any byte stream through the console driver, in pieces of any size: the
// cursor stays on the screen and only the text VRAM of the rows the console
// uses is written.
//   input: mode byte (bit 0: 20-line screen, bit 1: function-key row shown),
//          piece size (0: all at once), then the stream
#include <string>

#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/machine.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Reader in(data, size);
  const uint8_t mode = in.u8();
  const size_t piece = in.u8();
  const std::string stream = in.rest();

  pc98::MachineConfig config;
  config.text_rows = (mode & 1) != 0 ? 20 : 25;
  config.function_key_row = (mode & 2) != 0;
  pc98::machine_reset(config);
  fuzz::fill_text_pattern();
  const int last = pc98::last_text_row();
  FUZZ_CHECK(last >= 0 && last < 25, "the last row");
  static std::vector<uint8_t> before;
  fuzz::snapshot_memory(before);
  // The console's rows, codes and attributes.
  const uint32_t used = static_cast<uint32_t>((last + 1) * 160);
  const std::vector<fuzz::Range> vram = {{fuzz::kTextCodes, fuzz::kTextCodes + used},
                                         {fuzz::kTextAttrs, fuzz::kTextAttrs + used}};

  size_t at = 0;
  while (at < stream.size()) {
    const size_t n = piece == 0 ? stream.size() - at : std::min(piece, stream.size() - at);
    pc98::console_write(stream.data() + at, n);
    at += n;
    const int row = pc98::console_row(), col = pc98::console_column();
    FUZZ_CHECK(row >= 0 && row <= last, "console row " + std::to_string(row));
    // 80 is the full line whose next character wraps first.
    FUZZ_CHECK(col >= 0 && col <= 80, "console column " + std::to_string(col));
    const pc98::TextCursor cursor = pc98::text_cursor();
    FUZZ_CHECK(cursor.offset % 2 == 0 && cursor.row() <= last && cursor.column() <= 79,
               "hardware cursor at offset " + std::to_string(cursor.offset));
  }
  const long changed = fuzz::first_change_outside(before, vram);
  FUZZ_CHECK(changed < 0, "byte written outside the console's text VRAM at " + std::to_string(changed));
  return 0;
}
