// Keys through the BIOS and through DOS with the edit-key table; cursor on
// and off; clearing the console.
#include "tests/textui/textui_fixture.h"

#include "pc98/cpu.h"
#include "pc98/libc.h"
#include "pc98/memory.h"
#include "tests/support/transcript.h"

namespace {

using KeyboardTest = TextUiTest;
namespace key = pc98::key;

// These keys go straight into the BIOS buffer, unlike keys.type, which holds its keys back until
// the program waits. After the flush both buffer pointers stand at 0502h and the count is zero.
TEST_F(KeyboardTest, FlushDropsTypedAheadKeys) {
  pc98::keyboard_push(key::kUp);
  pc98::keyboard_push(key::kEsc);
  pc98::keyboard_push(key::kReturn);
  flush_keyboard();
  EXPECT_EQ(pc98::peekw(0, 0x524), 0x0502);
  EXPECT_EQ(pc98::peekw(0, 0x526), 0x0502);
  EXPECT_EQ(pc98::peekb(0, 0x528), 0);
  EXPECT_TRUE(pc98::interrupts_enabled());
  keys.type(key::kDown);
  EXPECT_EQ(read_key(), 0x3D00);
  // One wait shows that the key read was the scripted one and that nothing was left in the buffer.
  EXPECT_EQ(keys.waits(), 1);
}

TEST_F(KeyboardTest, ReadKeyGivesScanCodeAndCharacter) {
  keys.type(key::kReturn);
  keys.type(pc98::key_code_for_char('a'));
  keys.type(key::kHelp);
  EXPECT_EQ(read_key(), kKeyReturn);
  // The scan code 1Dh is in the high byte and the character 61h in the low byte.
  EXPECT_EQ(read_key(), 0x1D61);
  EXPECT_EQ(read_key(), kKeyHelp);
}

TEST_F(KeyboardTest, CursorOnAndOff) {
  set_cursor_visible(0);
  EXPECT_FALSE(pc98::text_cursor().visible);
  EXPECT_EQ(pc98::last_interrupt_ax(0x18) >> 8, 0x12);
  // A value other than 1 shows that nonzero is enough to turn the cursor on.
  set_cursor_visible(5);
  EXPECT_TRUE(pc98::text_cursor().visible);
  EXPECT_EQ(pc98::last_interrupt_ax(0x18) >> 8, 0x11);
}

TEST_F(KeyboardTest, ConsoleClearWritesTheEraseSequence) {
  console_clear(2);
  EXPECT_EQ(testing_support::transcript(), "\x1b[2J");
}

TEST_F(KeyboardTest, EditKeysThroughDos) {
  struct Case {
    uint16_t code;
    uint8_t shift;
    int result;
    uint16_t last;
  };
  // Results from 0 up are edit keys, -1 is a plain one-byte character and -3 a key with no edit
  // meaning. Keys reported with a prefix have 7Fh in the high byte, and CTRL sets bit 7 of the low
  // byte: 7F35h for left becomes 7FB5h.
  const Case cases[] = {
      {key::kReturn, 0, 0, 0x000D},
      {0x1F13, 0, 1, 0x0013},             // CTRL+S
      {key::kLeft, 0, 2, 0x7F35},
      {0x2004, 0, 3, 0x0004},             // CTRL+D
      {key::kRight, 0, 4, 0x7F36},
      {0x1D01, 0, 5, 0x0001},             // CTRL+A
      {key::kLeft, pc98::kShiftCtrl, 6, 0x7FB5},
      {0x2106, 0, 7, 0x0006},             // CTRL+F
      {key::kRight, pc98::kShiftCtrl, 8, 0x7FB6},
      {key::kBackspace, 0, 9, 0x0008},
      {key::kDel, 0, 10, 0x7F33},
      {0x1519, 0, 11, 0x0019},            // CTRL+Y
      {key::kIns, 0, 12, 0x7F32},
      {0x1E41, 0, -1, 0x0041},            // A
      {key::kSpace, 0, -1, 0x0020},
      {0x00B1, 0, -1, 0x00B1},            // half-width katakana
      {key::kEsc, 0, -3, 0x001B},
      {key::kTab, 0, -3, 0x0009},
      {key::kUp, 0, -3, 0x000B},          // the console gives 0Bh
      {key::kIns, pc98::kShiftCtrl, -3, 0x7FB2},  // prefixed, not in the table
      {key::kDel, pc98::kShiftCtrl, -3, 0x7FB3},
  };
  for (const Case& c : cases) {
    keys.type(c.code, c.shift);
    EXPECT_EQ(read_edit_key(), c.result) << std::hex << c.code;
    EXPECT_EQ(last_edit_key(), c.last) << std::hex << c.code;
  }
  // A two-byte character: lead high, trail low.
  keys.type_text("あ");
  // One call takes both typed bytes, 82h and then A0h, and joins them as 82A0h.
  EXPECT_EQ(read_edit_key(), -2);
  EXPECT_EQ(last_edit_key(), 0x82A0);
  // Keys without a character are not reported by the console at all.
  keys.type(key::kHelp);
  keys.type(key::kF1);
  keys.type_text("z");
  // A single call passes over HELP and F1 and waits on until the z arrives.
  EXPECT_EQ(read_edit_key(), -1);
  EXPECT_EQ(last_edit_key(), 'z');
}

}  // namespace
