// window_print into a window of any place and size, with any bytes: the
// cells outside the window's interior are never written (its frame
// included), the cursor stays inside the interior, and closing puts the
// screen back exactly.
//   input: x, y, width, height (signed bytes), mode (bit 0: 20-line screen,
//          bit 1: function-key row, bit 2: no scrolling), frame style,
//          text attribute, then texts separated by NUL bytes, each printed
//          by one call
#include <string>
#include <vector>

#include "pc98/bios.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "tests/fuzz/fuzz_support.h"
#include "program/textui/window.h"

namespace {

std::string where(const TextWindow* w) {
  return "window " + std::to_string(w->left) + "," + std::to_string(w->top) + " to " +
         std::to_string(w->right) + "," + std::to_string(w->bottom) + ", cursor " +
         std::to_string(w->cursor_x) + "," + std::to_string(w->cursor_y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Reader in(data, size);
  const int x = static_cast<int8_t>(in.u8());
  const int y = static_cast<int8_t>(in.u8());
  const int width = static_cast<int8_t>(in.u8());
  const int height = static_cast<int8_t>(in.u8());
  const uint8_t mode = in.u8();
  const int style = in.u8() % 10;
  const uint8_t attr = in.u8();
  const std::string texts = in.rest();

  pc98::MachineConfig config;
  config.text_rows = (mode & 1) != 0 ? 20 : 25;
  config.function_key_row = (mode & 2) != 0;
  pc98::machine_reset(config);
  window_stack_reset();
  fuzz::fill_text_pattern();
  static std::vector<uint8_t> screen, opened;
  fuzz::snapshot_memory(screen);

  const int last = pc98::last_text_row();
  const int left = x - 1, top = y - 1, right = x + width, bottom = y + height;
  const bool fits = width >= 0 && height >= 0 && left >= 0 && right <= 79 && top >= 0 && bottom <= last;
  TextWindow* w = window_new(x, y, width, height);
  FUZZ_CHECK((w != nullptr) == fits, "window_new gave " + std::string(w ? "a window" : "none") +
                                         " for " + std::to_string(x) + "," + std::to_string(y) +
                                         " size " + std::to_string(width) + "x" + std::to_string(height));
  if (w == nullptr) return 0;
  w->scroll_on = (mode & 4) != 0 ? 0 : 1;
  // A frame without interior (width 0) has no room even for an empty
  // title: it opens with 1, its cells saved and its frame drawn.
  FUZZ_CHECK(window_open(w, style, 7, 0, "") == (width == 0 ? 1 : 0), "window_open's result");
  w->text_attr = attr;
  fuzz::snapshot_memory(opened);

  // The interior, codes and attributes, row by row.
  std::vector<fuzz::Range> interior;
  for (int r = top + 1; r < bottom; ++r) {
    const auto from = static_cast<uint32_t>((r * 80 + left + 1) * 2);
    const auto to = static_cast<uint32_t>((r * 80 + right) * 2);
    if (from >= to) continue;
    interior.push_back({fuzz::kTextCodes + from, fuzz::kTextCodes + to});
    interior.push_back({fuzz::kTextAttrs + from, fuzz::kTextAttrs + to});
  }
  const bool has_interior = width > 0 && height > 0;

  size_t at = 0;
  int calls = 0;
  while (at <= texts.size()) {
    size_t end = texts.find('\0', at);
    if (end == std::string::npos) end = texts.size();
    const std::string text = texts.substr(at, end - at);
    at = end + 1;
    const int taken = window_print(text.c_str(), w);
    FUZZ_CHECK(taken >= 0 && taken <= static_cast<int>(text.size()), "bytes taken " + std::to_string(taken));
    if (has_interior) {
      FUZZ_CHECK(w->cursor_x > left && w->cursor_x < right && w->cursor_y > top && w->cursor_y < bottom,
                 "cursor outside the interior: " + where(w));
      const pc98::TextCursor hw = pc98::text_cursor();
      FUZZ_CHECK(hw.row() == w->cursor_y && hw.column() == w->cursor_x,
                 "hardware cursor not at the window's cursor: " + where(w));
    }
    // Comparing the whole space after every call costs; the first calls and
    // the last are enough to catch a stray write.
    if (++calls <= 16 || at > texts.size()) {
      const long changed = fuzz::first_change_outside(opened, interior);
      FUZZ_CHECK(changed < 0, "written outside the interior at " + std::to_string(changed) + ": " + where(w));
    }
  }

  const uint32_t blocks = pc98::far_heap_blocks();
  FUZZ_CHECK(window_close(w) == 0, "window_close failed");
  FUZZ_CHECK(pc98::far_heap_blocks() + 1 == blocks, "the saved cells were not freed");
  FUZZ_CHECK(window_stack_top() == window_stack_root(), "the stack is not empty");
  const std::vector<fuzz::Range> outside_vram = {{0, fuzz::kTextCodes}, {fuzz::kTextCodes + 0x4000, pc98::kMemorySize}};
  const long changed = fuzz::first_change_outside(screen, outside_vram);
  FUZZ_CHECK(changed < 0, "closing did not put the screen back at " + std::to_string(changed));
  return 0;
}
