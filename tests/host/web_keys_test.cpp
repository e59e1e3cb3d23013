// Browser key events as PC-98 keys: the host key table by KeyboardEvent.code,
// the keypad with and without Num Lock, CTRL and text.
#include "host/web/web_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc98/bios.h"

namespace {

using host::DomKeyEvent;
using host::Pc98Key;

struct DomCase {
  const char* code;
  const char* key;
  bool shift, ctrl, meta;
  std::vector<Pc98Key> expected;
};

TEST(WebKeys, EventsAsPc98Keys) {
  const uint8_t S = pc98::kShiftShift, C = pc98::kShiftCtrl;
  const DomCase cases[] = {
      {"ArrowUp", "ArrowUp", false, false, false, {{0x3A00, 0}}},
      {"ArrowDown", "ArrowDown", true, false, false, {{0x3D00, S}}},
      {"ArrowLeft", "ArrowLeft", false, true, false, {{0x3B00, C}}},
      {"Enter", "Enter", false, false, false, {{0x1C0D, 0}}},
      {"NumpadEnter", "Enter", false, false, false, {{0x1C0D, 0}}},
      {"Escape", "Escape", false, false, false, {{0x001B, 0}}},
      {"Backspace", "Backspace", false, false, false, {{0x0E08, 0}}},
      {"Tab", "Tab", false, false, false, {{0x0F09, 0}}},
      {"Home", "Home", false, false, false, {{0x3E00, 0}}},
      {"End", "End", false, false, false, {{0x3F00, 0}}},
      {"F1", "F1", false, false, false, {{0x3F00, 0}}},
      {"F2", "F2", false, false, false, {{0x6300, 0}}},
      {"F10", "F10", false, false, false, {{0x6B00, 0}}},
      {"PageDown", "PageDown", false, false, false, {{0x3600, 0}}},
      {"PageUp", "PageUp", false, false, false, {{0x3700, 0}}},
      {"Insert", "Insert", false, false, false, {{0x3800, 0}}},
      {"Delete", "Delete", false, false, false, {{0x3900, 0}}},
      // The keypad: a cursor key without Num Lock, a digit with it.
      {"Numpad8", "ArrowUp", false, false, false, {{0x3A00, 0}}},
      {"Numpad8", "8", false, false, false, {{0x0838, 0}}},
      // Letters and symbols as text, capitals and shifted symbols with SHIFT.
      {"KeyA", "a", false, false, false, {{0x1D61, 0}}},
      {"KeyA", "A", true, false, false, {{0x1D41, S}}},
      {"Digit1", "1", false, false, false, {{0x0131, 0}}},
      {"Space", " ", false, false, false, {{0x3420, 0}}},
      // CTRL with a letter: the control code.
      {"KeyD", "d", false, true, false, {{0x1F04, C}}},
      // A character outside ASCII (a kana layout's key): its Shift-JIS bytes, one key each.
      {"KeyQ", "\xE3\x81\x9F", false, false, false, {{0x0082, 0}, {0x00BD, 0}}},
      // Keys the PC-98 lacks, the desktop's own shortcuts, modifiers alone.
      {"F12", "F12", false, false, false, {}},
      {"KeyC", "c", false, false, true, {}},
      {"ShiftLeft", "Shift", true, false, false, {}},
      {"KeyX", "Unidentified", false, false, false, {}},
  };
  for (const DomCase& c : cases) {
    DomKeyEvent e;
    e.code = c.code;
    e.key = c.key;
    e.shift = c.shift;
    e.ctrl = c.ctrl;
    e.meta = c.meta;
    EXPECT_EQ(host::map_dom_key(e), c.expected) << c.code << " " << c.key;
  }
}

}  // namespace
