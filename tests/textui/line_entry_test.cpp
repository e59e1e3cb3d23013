// The line editor: field length, insert and overwrite over Shift-JIS text,
// movement and deletion that never split a two-byte character.
#include "tests/textui/textui_fixture.h"

#include <cstring>

namespace {

namespace key = pc98::key;

// Fixture for edit_line: each test queues its keys first, then calls edit, which runs until RETURN
// is typed. Checks on the screen in the middle of an edit go in at_next_wait hooks, which run once
// the key before them has been handled.
class LineEntryTest : public TextUiTest {
 protected:
  // A window with the interior at columns 11-30, rows 6-8, the prompt "M:"
  // on row 6: the field starts at column 13 with 18 cells of room.
  void SetUp() override {
    TextUiTest::SetUp();
    fill_blank();
    w = window_new(11, 6, 20, 3);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(window_open(w, 2, 6, 0, ""), 0);
    window_print("M:", w);
    // The filler shows which bytes the editor wrote. It has no terminator, so a test that keeps
    // text must call keep_text first.
    std::memset(buffer, 'x', sizeof buffer);
  }
  void TearDown() override {
    window_close(w);
    w = nullptr;
  }

  // A fresh field for the next case of a table.
  void again() {
    // Refills the buffer, so again() has to come before keep_text.
    TearDown();
    SetUp();
  }
  int edit(int maxlen, int keep, int insert) { return edit_line(buffer, maxlen, keep, insert, w); }
  void keep_text(const char* text) { std::strcpy(buffer, text); }
  void ret() { keys.type(key::kReturn); }
  std::string field(int len) { return row_text(6, 13, len); }
  int field_cursor() { return cursor_col() - 13; }

  TextWindow* w = nullptr;
  char buffer[80];
};

TEST_F(LineEntryTest, FieldLengthLimits) {
  struct Case {
    int maxlen;
    const char* typed;
    const char* kept;
  };
  // For typed text maxlen counts the terminator: 3 keeps two bytes. "Aあ" needs three bytes and the
  // terminator, so at 3 the kanji-width character is refused whole and at 4 it fits. Zero, a
  // negative value or one beyond the room gives 18, hence 17 characters.
  const Case cases[] = {
      {3, "ABC", "AB"},
      {3, "あい", "あ"},
      {3, "Aあ", "A"},
      {4, "Aあ", "Aあ"},
      {0, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQ"},   // the room: 18 cells
      {-1, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQ"},
      {40, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQ"},  // cut to the room
  };
  for (const Case& c : cases) {
    again();
    keys.type_text(c.typed);
    ret();
    EXPECT_EQ(edit(c.maxlen, 0, 0), static_cast<int>(std::strlen(c.kept))) << c.typed;
    EXPECT_STREQ(buffer, c.kept);
  }
}

TEST_F(LineEntryTest, AcceptMovesToTheNextLine) {
  keys.type_text("12");
  ret();
  EXPECT_EQ(edit(-1, 0, 0), 2);
  EXPECT_STREQ(buffer, "12");
  EXPECT_EQ(field(3), "12 ");
  // The window's cursor is in screen coordinates: column 11 is the left edge of the interior, and
  // row 7 follows the field's row 6.
  EXPECT_EQ(w->cursor_x, 11);
  EXPECT_EQ(w->cursor_y, 7);
}

TEST_F(LineEntryTest, KeysTypedBeforeTheCallAreDropped) {
  // This key is in the BIOS buffer before the call and is lost. The scripted A arrives only when
  // the editor waits, after the flush.
  pc98::keyboard_push(pc98::key_code_for_char('Z'));
  keys.type_text("A");
  ret();
  EXPECT_EQ(edit(10, 0, 0), 1);
  EXPECT_STREQ(buffer, "A");
}

TEST_F(LineEntryTest, FieldIsBlankedAndStartsEmpty) {
  window_print("old text", w);
  // Positions are relative to the interior: column 2 is screen column 13, just after the prompt.
  window_locate(2, 0, w);
  keys.type_text("A");
  ret();
  EXPECT_EQ(edit(10, 0, 0), 1);
  EXPECT_EQ(field(18), "A" + std::string(17, ' '));
  // The buffer is cleared over maxlen bytes, its text ended.
  EXPECT_EQ(buffer[1], '\0');
  EXPECT_EQ(buffer[9], '\0');
  EXPECT_EQ(buffer[10], 'x');
}

TEST_F(LineEntryTest, OverwriteOverTheFirstHalfOfAKanji) {
  keep_text("あいう");
  // The literal is split because a hex escape takes every hex digit after it: "\x01A" would be the
  // single byte 1Ah.
  keys.type_text("\x01" "A");  // CTRL+A to the start, then A
  ret();
  // The A replaces the lead byte and a blank the orphaned trail, so the length stays at 6.
  EXPECT_EQ(edit(10, 1, 0), 6);
  EXPECT_STREQ(buffer, "A いう");
  EXPECT_EQ(field(2), "A ");
  EXPECT_EQ(read_cell_code(6, 15), 0x2404);  // い
  EXPECT_EQ(read_cell_code(6, 17), 0x2604);  // う
}

TEST_F(LineEntryTest, DeleteLeftOverAKanji) {
  keep_text("AあB");
  keys.type(key::kLeft);
  keys.type(key::kBackspace);
  ret();
  EXPECT_EQ(edit(10, 1, 0), 2);
  EXPECT_STREQ(buffer, "AB");
  EXPECT_EQ(field(5), "AB   ");
}

// F1h is itself in the lead byte range, so the byte before the cursor alone does not tell where a
// character starts. Left from column 3 must pass over A to 2, then over both bytes to 0.
TEST_F(LineEntryTest, CursorStaysOnCharacterStarts) {
  // The trail byte of ん (82F1h) looks like a lead byte.
  keep_text("んA");
  keys.at_next_wait([&] { EXPECT_EQ(field_cursor(), 3); });
  keys.type(key::kLeft);
  keys.at_next_wait([&] { EXPECT_EQ(field_cursor(), 2); });
  keys.type(key::kLeft);
  keys.at_next_wait([&] { EXPECT_EQ(field_cursor(), 0); });
  keys.type(key::kRight);
  keys.at_next_wait([&] { EXPECT_EQ(field_cursor(), 2); });
  keys.type(key::kBackspace);
  ret();
  EXPECT_EQ(edit(10, 1, 0), 1);
  EXPECT_STREQ(buffer, "A");
  EXPECT_EQ(field(3), "A  ");
}

TEST_F(LineEntryTest, OverwritingAKanjiWithAKanjiKeepsTheNext) {
  keep_text("亜B");  // 889Fh: its trail looks like a lead byte
  keys.type_text("\x01");
  keys.type_text("い");
  ret();
  // The trail 9Fh taken for a lead would claim the B as its trail. Two bytes replace two, and B
  // stays at column 15.
  EXPECT_EQ(edit(10, 1, 0), 3);
  EXPECT_STREQ(buffer, "いB");
  EXPECT_EQ(row_text(6, 15, 1), "B");
}

TEST_F(LineEntryTest, OverwritingOneByteBeforeAKanjiBlanksItsTrail) {
  keep_text("Aい");
  keys.type_text("\x01");
  keys.type_text("あ");
  ret();
  // The new character covers A and the lead of い. The trail left over becomes a blank, so three
  // bytes remain.
  EXPECT_EQ(edit(10, 1, 0), 3);
  EXPECT_STREQ(buffer, "あ ");
  EXPECT_EQ(read_cell_code(6, 13), 0x2204);
  EXPECT_EQ(read_cell_code(6, 14), 0x2284);
  EXPECT_EQ(row_text(6, 15, 2), "  ");
}

TEST_F(LineEntryTest, TwoByteOverTheLastByteGrowsByOne) {
  struct Case {
    int maxlen;
    const char* after;
  };
  // The result is three bytes: with its terminator it fits a maxlen of 4, while at 3 the key is
  // refused and "AB" stays.
  for (const Case& c : {Case{4, "Aあ"}, Case{3, "AB"}}) {
    again();
    keep_text("AB");
    keys.type(key::kLeft);
    keys.type_text("あ");
    ret();
    EXPECT_EQ(edit(c.maxlen, 1, 0), static_cast<int>(std::strlen(c.after)));
    EXPECT_STREQ(buffer, c.after);
  }
}

TEST_F(LineEntryTest, InsertMode) {
  keep_text("AC");
  keys.type(key::kLeft);
  keys.type_text("B");
  keys.type_text("\x01");
  keys.type_text("あ");
  ret();
  // B goes in before C, then あ before everything: 2 + 3 = 5 bytes.
  EXPECT_EQ(edit(10, 1, 1), 5);
  EXPECT_STREQ(buffer, "あABC");
  EXPECT_EQ(read_cell_code(6, 13), 0x2204);
  EXPECT_EQ(row_text(6, 15, 4), "ABC ");
}

TEST_F(LineEntryTest, InsertRefusedWhenFullChangesNothing) {
  keep_text("ABCD");
  keys.type_text("\x01");
  keys.at_next_wait([&] { EXPECT_EQ(field(5), "ABCD "); });
  keys.type_text("X");
  keys.at_next_wait([&] {
    EXPECT_EQ(field(5), "ABCD ");
    EXPECT_EQ(field_cursor(), 0);
  });
  keys.type_text("あ");
  ret();
  // Four bytes and the terminator fill a maxlen of 5, so neither one nor two more bytes go in, and
  // the cursor stays put.
  EXPECT_EQ(edit(5, 1, 1), 4);
  EXPECT_STREQ(buffer, "ABCD");
}

TEST_F(LineEntryTest, InsToggleSwitchesModes) {
  keep_text("AC");
  keys.type(key::kLeft);
  keys.type(key::kIns);
  keys.type_text("B");
  keys.type(key::kIns);
  keys.type_text("X");
  ret();
  // The edit starts in overwrite mode. The first INS makes B push C along, the second makes X
  // replace that C.
  EXPECT_EQ(edit(10, 1, 0), 3);
  EXPECT_STREQ(buffer, "ABX");
}

TEST_F(LineEntryTest, DeleteAtTheCursor) {
  keep_text("あBC");
  keys.type_text("\x01");
  // One DEL takes both bytes of あ and leaves "BC" with the cursor on B.
  keys.type(key::kDel);
  keys.type(key::kRight);
  keys.type(key::kDel);
  keys.type(key::kDel);  // at the end: nothing
  ret();
  EXPECT_EQ(edit(10, 1, 0), 1);
  EXPECT_STREQ(buffer, "B");
  EXPECT_EQ(field(4), "B   ");
}

TEST_F(LineEntryTest, ClearTheField) {
  keys.type_text("ABC");
  keys.type_text("\x19");  // CTRL+Y
  keys.at_next_wait([&] {
    EXPECT_EQ(field(4), "    ");
    EXPECT_EQ(field_cursor(), 0);
  });
  keys.type_text("D");
  ret();
  EXPECT_EQ(edit(10, 0, 0), 1);
  EXPECT_STREQ(buffer, "D");
  EXPECT_EQ(field(4), "D   ");
}

TEST_F(LineEntryTest, MovementKeys) {
  keep_text("ABあ");
  struct Step {
    uint16_t code;
    uint8_t shift;
    int cursor;
  };
  const Step steps[] = {
      {0x1D01, 0, 0},                          // CTRL+A
      {0x2106, 0, 4},                          // CTRL+F
      {0x1F13, 0, 2},                          // CTRL+S: back over the kanji
      {key::kLeft, pc98::kShiftCtrl, 0},
      {0x2004, 0, 1},                          // CTRL+D
      {key::kRight, pc98::kShiftCtrl, 4},
      {key::kRight, 0, 4},                     // at the end: nothing
  };
  for (const Step& s : steps) {
    keys.type(s.code, s.shift);
    // The expected column is captured by value because the hook runs inside edit, after this loop
    // has ended.
    keys.at_next_wait([&, expect = s.cursor] { EXPECT_EQ(field_cursor(), expect); });
  }
  keys.type(key::kEsc);  // no meaning in a line entry
  ret();
  EXPECT_EQ(edit(10, 1, 0), 4);
  EXPECT_STREQ(buffer, "ABあ");
}

TEST_F(LineEntryTest, KeptTextTooLong) {
  keep_text("ABCDEF");
  EXPECT_EQ(edit(5, 1, 0), -1);
  // The text is refused before any key is read, and the buffer is left as it was.
  EXPECT_EQ(keys.waits(), 0);
  EXPECT_STREQ(buffer, "ABCDEF");
}

TEST_F(LineEntryTest, KeptTextOfMaxlenCanBeEditedButNotGrown) {
  keep_text("ABCDE");
  keys.at_next_wait([&] {
    EXPECT_EQ(field(6), "ABCDE ");
    EXPECT_EQ(field_cursor(), 5);
  });
  keys.type_text("X");
  keys.type(key::kLeft);
  keys.type_text("Z");
  ret();
  // Kept text may be as long as maxlen itself, one byte more than typed text can reach. X at the
  // end would grow it and is refused; Z replaces the E and leaves the length at 5.
  EXPECT_EQ(edit(5, 1, 0), 5);
  EXPECT_STREQ(buffer, "ABCDZ");
}

TEST_F(LineEntryTest, KeptTextFillingTheRoomStaysOnItsRow) {
  // 18 cells of room: a kept text of 18 bytes reaches the last column.
  keep_text("ABCDEFGHIJKLMNOPQR");
  keys.at_next_wait([&] {
    EXPECT_EQ(w->cursor_y, 6);
    // 13 + 18 = 31 is one past the last interior column. The cursor rests there and does not wrap
    // to row 7.
    EXPECT_EQ(w->cursor_x, 31);
    EXPECT_EQ(row_text(7, 11, 3), "   ");
  });
  keys.type(key::kLeft);
  keys.type_text("Z");
  ret();
  // All 18 bytes survive, although typing into an empty field stops at 17.
  EXPECT_EQ(edit(-1, 1, 0), 18);
  EXPECT_STREQ(buffer, "ABCDEFGHIJKLMNOPQZ");
  EXPECT_EQ(row_text(6, 11, 20), "M:ABCDEFGHIJKLMNOPQZ");
}

}  // namespace
