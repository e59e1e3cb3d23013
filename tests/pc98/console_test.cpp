// The console driver: cells, colours, cursor, line ends, scrolling and
// escape sequences as they land in text VRAM.
#include "pc98/console.h"

#include <gtest/gtest.h>

#include <string>

#include "pc98/bios.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "pc98/text_cell.h"

namespace {

using pc98::peekb;
using pc98::peekw;

// A row is 80 cells of two bytes, so row 1, column 2 is at offset (80 + 2) * 2 = 164.
uint16_t code(int row, int col) {
  return peekw(pc98::kTextCodeSeg, static_cast<uint16_t>((row * 80 + col) * 2));
}
// Attributes use the same offsets in their own segment. The whole word is read, so comparisons
// with values like 00E1h also require a zero high byte.
uint16_t attr(int row, int col) {
  return peekw(pc98::kTextAttrSeg, static_cast<uint16_t>((row * 80 + col) * 2));
}
// The length is passed explicitly. An unfinished sequence or pair carries over into the next call.
void put(const std::string& s) { pc98::console_write(s.data(), s.size()); }

// Row r's 80 code words as text, one byte a cell (for rows of plain ASCII).
std::string row_text(int row) {
  std::string s;
  // Drops the high byte, which is zero for one-byte characters but holds half of the code in a
  // kanji cell.
  for (int c = 0; c < 80; ++c) s.push_back(static_cast<char>(code(row, c) & 0xFF));
  return s;
}
// s must be at most 80 characters long, because the subtraction is unsigned and would wrap to a
// huge count.
std::string padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

class ConsoleTest : public ::testing::Test {
 protected:
  // Every test starts from the default mode with an empty screen and the cursor at home; tests of
  // other modes reset again with their own MachineConfig.
  void SetUp() override { pc98::machine_reset(); }
};

TEST_F(ConsoleTest, ResetLeavesABlankScreenWithWhite) {
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; c += 13) {
      EXPECT_EQ(code(r, c), 0x0020);
      EXPECT_EQ(attr(r, c), 0x00E1);
    }
  }
  EXPECT_EQ(pc98::console_row(), 0);
  EXPECT_EQ(pc98::console_column(), 0);
  EXPECT_EQ(pc98::console_attribute(), 0xE1);
}

TEST_F(ConsoleTest, RenditionsAndColours) {
  struct Case {
    const char* seq;
    uint8_t attr;
  };
  // The colour sits in the top three bits: 20h blue, 40h red, 80h green. Bit 01h makes the cell
  // visible, and 8 clears it. The others add a bit: 2 adds 10h, 4 adds 08h, 5 adds 02h, 7 adds
  // 04h. So 5;4;36 is A1h + 08h + 02h = ABh, in whatever order the numbers come.
  const Case cases[] = {
      {"\x1b[30m", 0x01}, {"\x1b[31m", 0x41}, {"\x1b[32m", 0x81}, {"\x1b[33m", 0xC1},
      {"\x1b[34m", 0x21}, {"\x1b[35m", 0x61}, {"\x1b[36m", 0xA1}, {"\x1b[37m", 0xE1},
      {"\x1b[0m", 0xE1},  {"\x1b[m", 0xE1},   {"\x1b[2m", 0xF1},  {"\x1b[4m", 0xE9},
      {"\x1b[5m", 0xE3},  {"\x1b[7m", 0xE5},  {"\x1b[8m", 0xE0},  {"\x1b[31;7m", 0x45},
      {"\x1b[7;31m", 0x45}, {"\x1b[35;8m", 0x60}, {"\x1b[31;0m", 0xE1}, {"\x1b[5;4;36m", 0xAB},
      // every sequence starts again from white
      {"\x1b[5m\x1b[32m", 0x81}, {"\x1b[31m\x1b[7m", 0xE5}, {"\x1b[1m", 0xE1},
  };
  for (const Case& c : cases) {
    pc98::machine_reset();
    put(c.seq);
    put("A");
    // Adding 1 skips the ESC byte, so the failure message is printable.
    EXPECT_EQ(pc98::console_attribute(), c.attr) << c.seq + 1;
    EXPECT_EQ(code(0, 0), 0x0041) << c.seq + 1;
    EXPECT_EQ(attr(0, 0), c.attr) << c.seq + 1;
  }
}

TEST_F(ConsoleTest, ClearScreenBlanksWithWhiteAndHomes) {
  put("\x1b[31mHello\r\nworld");
  put("\x1b[2J");
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row_text(r), padded(""));
  EXPECT_EQ(attr(0, 0), 0x00E1);
  // This cell held red text, so the clear must write white and not the current colour.
  EXPECT_EQ(attr(1, 3), 0x00E1);
  EXPECT_EQ(pc98::console_row(), 0);
  EXPECT_EQ(pc98::console_column(), 0);
  EXPECT_EQ(pc98::text_cursor().offset, 0);
  // the colour chosen before stays for the next text
  put("x");
  EXPECT_EQ(attr(0, 0), 0x0041);

  put("\r\nabc\x1b*");
  EXPECT_EQ(row_text(1), padded(""));
  EXPECT_EQ(pc98::console_row(), 0);
}

TEST_F(ConsoleTest, LineFeedKeepsTheColumnAndCarriageReturnGoesHome) {
  put("AB\nC");
  EXPECT_EQ(code(0, 0), 'A');
  EXPECT_EQ(code(0, 1), 'B');
  // C lands in column 2, below the position after B, since a line feed alone moves straight down.
  EXPECT_EQ(code(1, 2), 'C');
  put("\r\nD");
  EXPECT_EQ(code(2, 0), 'D');
  EXPECT_EQ(pc98::console_row(), 2);
  EXPECT_EQ(pc98::console_column(), 1);
}

TEST_F(ConsoleTest, BackspaceTabAndBell) {
  put("abc\bX");
  // Backspace moves the cursor without erasing; X then overwrites the c.
  EXPECT_EQ(row_text(0).substr(0, 3), "abX");
  put("\r\b\bY");  // backspace stops at column 0
  EXPECT_EQ(code(0, 0), 'Y');
  put("\r\n\tT");
  EXPECT_EQ(code(1, 8), 'T');
  put("\r\nabcdefgh\tU\tV");
  // Eight letters leave the cursor on the stop at column 8, and a tab there must advance to 16.
  EXPECT_EQ(code(2, 16), 'U');
  EXPECT_EQ(code(2, 24), 'V');
  put("\r\na\ab");
  EXPECT_EQ(row_text(3), padded("ab"));
}

TEST_F(ConsoleTest, LongLinesWrap) {
  put(std::string(80, 'x'));
  EXPECT_EQ(row_text(0), std::string(80, 'x'));
  EXPECT_EQ(pc98::console_row(), 0);  // the wrap waits for the next character
  put("y");
  EXPECT_EQ(code(1, 0), 'y');
  EXPECT_EQ(pc98::console_row(), 1);
  EXPECT_EQ(pc98::console_column(), 1);

  // a full line followed by a line end leaves no empty line
  put("\r\n" + std::string(80, 'z') + "\r\nw");
  EXPECT_EQ(row_text(2), std::string(80, 'z'));
  // If the 80th z had wrapped at once, the line end would have moved on again and put w on row 4.
  EXPECT_EQ(row_text(3), padded("w"));
}

TEST_F(ConsoleTest, TabPastTheLastStopWrapsTheNextCharacter) {
  put(std::string(75, '.') + "\tQ");
  // The next stop after column 75 would be 80, past the row. The tab writes nothing, and Q starts
  // the next row.
  EXPECT_EQ(code(0, 75), 0x0020);
  EXPECT_EQ(code(1, 0), 'Q');
}

TEST_F(ConsoleTest, ScrollsOnTheLastRowOfEachMode) {
  struct Mode {
    int rows;
    bool fkey;
    int last;
  };
  // The last row is rows - 1, and one less when the function key line is shown: 20 rows with it
  // end at row 18.
  for (const Mode m : {Mode{25, false, 24}, Mode{25, true, 23}, Mode{20, false, 19},
                       Mode{20, true, 18}}) {
    SCOPED_TRACE(m.last);
    pc98::machine_reset(pc98::MachineConfig{m.rows, m.fkey});
    // a marker below the console's rows must stay untouched
    if (m.last < 24) pc98::pokew(pc98::kTextCodeSeg, static_cast<uint16_t>((m.last + 1) * 160), '#');
    for (int r = 0; r <= m.last; ++r) {
      put(std::string(1, static_cast<char>('A' + r)));
      // No line end follows the last letter, so nothing has scrolled before the checks below.
      if (r < m.last) put("\r\n");
    }
    EXPECT_EQ(pc98::console_row(), m.last);
    EXPECT_EQ(code(m.last, 0), 'A' + m.last);
    put("\x1b[31m\r\nZ");
    EXPECT_EQ(pc98::console_row(), m.last);
    // One scroll moves every row up by one: row 0, which held A, now holds B.
    for (int r = 0; r < m.last; ++r) EXPECT_EQ(row_text(r), padded(std::string(1, 'B' + r)));
    EXPECT_EQ(row_text(m.last), padded("Z"));
    EXPECT_EQ(attr(m.last, 0), 0x0041);
    EXPECT_EQ(attr(m.last, 1), 0x00E1);  // the freed row takes white blanks
    EXPECT_EQ(attr(m.last, 79), 0x00E1);
    if (m.last < 24) {
      EXPECT_EQ(code(m.last + 1, 0), '#');
    }
  }
}

TEST_F(ConsoleTest, LastRowIsReadAtEveryLineFeed) {
  // Changes the limit directly in memory, as a program could. With rows 0 to 2, d pushes a off the
  // top.
  pc98::pokeb(pc98::kRowsSeg, pc98::kLastRowOff, 2);
  put("a\r\nb\r\nc\r\nd");
  EXPECT_EQ(row_text(0), padded("b"));
  EXPECT_EQ(row_text(2), padded("d"));
  pc98::pokeb(pc98::kRowsSeg, pc98::kLastRowOff, 3);
  put("\r\ne\r\nf");
  // With the limit raised to 3, e takes the new row without scrolling and f scrolls once, so c is
  // on top. A limit remembered from before would have scrolled twice.
  EXPECT_EQ(row_text(0), padded("c"));
  EXPECT_EQ(row_text(3), padded("f"));
}

TEST_F(ConsoleTest, WrapOnTheLastRowScrolls) {
  put("\x1b[25;1H" + std::string(80, 'L') + "M");
  // The 80th L leaves the wrap pending; M triggers both the wrap and the scroll.
  EXPECT_EQ(row_text(23), std::string(80, 'L'));
  EXPECT_EQ(row_text(24), padded("M"));
}

TEST_F(ConsoleTest, KanjiTakeTwoCells) {
  put("\x1b[36m");
  put("あ亜");  // 82A0h: JIS 2422h; 889Fh: JIS 3021h
  // The low byte is the first JIS byte less 20h, and the high byte is the second JIS byte: 2422h
  // becomes 2204h. The right half repeats the code with 80h added, giving 2284h.
  EXPECT_EQ(code(0, 0), 0x2204);
  EXPECT_EQ(code(0, 1), 0x2284);
  EXPECT_EQ(code(0, 2), 0x2110);
  EXPECT_EQ(code(0, 3), 0x2190);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(attr(0, c), 0x00A1);
  EXPECT_EQ(pc98::console_column(), 4);
}

TEST_F(ConsoleTest, JisRows29To2BTakeOneCell) {
  // 8543h: JIS 2B24h (line piece), 8560h: JIS 2941h, 85AFh: JIS 2A31h
  put("\x86\x43\x85\x60\x85\xaf!");
  // 8643h is JIS 2B24h, stored as 240Bh in the same way as a kanji. No right half follows, so the
  // next character goes directly into the next cell.
  EXPECT_EQ(code(0, 0), 0x240B);
  EXPECT_EQ(code(0, 1), 0x4109);
  EXPECT_EQ(code(0, 2), 0x310A);
  EXPECT_EQ(code(0, 3), '!');
}

TEST_F(ConsoleTest, OneByteCharactersBeyondAscii) {
  put("\xb1\xdf\xa0\x80\xfd");  // half-width katakana and bytes that lead nothing
  EXPECT_EQ(code(0, 0), 0x00B1);
  EXPECT_EQ(code(0, 1), 0x00DF);
  EXPECT_EQ(code(0, 2), 0x00A0);
  EXPECT_EQ(code(0, 3), 0x0080);
  EXPECT_EQ(code(0, 4), 0x00FD);
}

TEST_F(ConsoleTest, KanjiAtTheLastColumnMovesToTheNextLine) {
  put(std::string(79, 'x') + "あ");
  // A kanji is not split across rows: the last cell stays blank and both halves move down.
  EXPECT_EQ(code(0, 79), 0x0020);
  EXPECT_EQ(code(1, 0), 0x2204);
  EXPECT_EQ(code(1, 1), 0x2284);

  put("\r\n" + std::string(78, 'y') + "あz");  // at column 78 it still fits
  EXPECT_EQ(code(2, 78), 0x2204);
  EXPECT_EQ(code(2, 79), 0x2284);
  EXPECT_EQ(code(3, 0), 'z');
}

TEST_F(ConsoleTest, LeadByteWithoutTrailShowsNothing) {
  put("\x82\nA\x82");
  put("\x1b[31mB");
  // The unpaired lead byte is dropped without using a cell, yet the byte after it still acts: the
  // line feed moves down, and the ESC in the second write still starts the colour sequence.
  EXPECT_EQ(code(0, 0), 0x0020);
  EXPECT_EQ(code(1, 0), 'A');
  EXPECT_EQ(code(1, 1), 'B');
  EXPECT_EQ(attr(1, 1), 0x0041);
}

TEST_F(ConsoleTest, SequencesAndPairsSplitAcrossWrites) {
  const std::string whole = "\x1b[35mあ\x1b=%(B\x1b[2;3HC";
  // Feeding one byte per call makes every sequence and pair depend on state kept between writes.
  for (size_t i = 0; i < whole.size(); ++i) put(whole.substr(i, 1));
  EXPECT_EQ(code(0, 0), 0x2204);
  EXPECT_EQ(code(0, 1), 0x2284);
  EXPECT_EQ(attr(0, 0), 0x0061);
  EXPECT_EQ(code(5, 8), 'B');  // ESC = row 25h col 28h: row 5, column 8
  EXPECT_EQ(code(1, 2), 'C');
  // Skips the kanji's two cells; a blank remainder shows that no byte of a sequence was printed as
  // text.
  EXPECT_EQ(row_text(0).substr(2), std::string(78, ' '));
}

TEST_F(ConsoleTest, UnknownSequencesAreConsumed) {
  // A sequence must be swallowed up to and including its last byte, such as the B in ESC ( B, or
  // that byte would appear before the A. The split literals keep D and E from being read as hex
  // digits.
  const char* const seqs[] = {"\x1b[>5h", "\x1b[>1l", "\x1b[?25l", "\x1b[?7h", "\x1b[12z",
                              "\x1b[1;2;3q", "\x1b(B", "\x1b$B", "\x1b)3", "\x1b" "D",
                              "\x1b" "E", "\x1b" "M", "\x1b[4h", "\x1b[40m", "\x1b[99;99;99;99;99;99;99;99;99;99;99;99;99;99;99;99;99;99m"};
  for (const char* s : seqs) {
    pc98::machine_reset();
    put(std::string(s) + "A");
    EXPECT_EQ(row_text(0), padded("A")) << s + 1;
    EXPECT_EQ(attr(0, 0), 0x00E1) << s + 1;
    EXPECT_EQ(pc98::console_row(), 0) << s + 1;
    EXPECT_EQ(pc98::console_column(), 1) << s + 1;
  }
}

TEST_F(ConsoleTest, CursorPositioning) {
  struct Case {
    const char* seq;
    int row, col;
  };
  // Bracket positions count from 1, and a missing or zero number means 1. ESC = takes each
  // position as a character less 20h: & is 26h, row 6, and ) is 29h, column 9. Positions and moves
  // past an edge stop there, so 7Fh, column 95, becomes 79.
  const Case cases[] = {
      {"\x1b[5;10H", 4, 9},   {"\x1b[3;4f", 2, 3},     {"\x1b[H", 0, 0},
      {"\x1b[7H", 6, 0},      {"\x1b[;12H", 0, 11},    {"\x1b[99;99H", 24, 79},
      {"\x1b[0;0H", 0, 0},    {"\x1b=&)", 6, 9},        {"\x1b= \x7f", 0, 79},
      {"\x1b[10;10H\x1b[3A", 6, 9}, {"\x1b[10;10H\x1b[A", 8, 9}, {"\x1b[10;10H\x1b[2B", 11, 9},
      {"\x1b[10;10H\x1b[5C", 9, 14}, {"\x1b[10;10H\x1b[4D", 9, 5}, {"\x1b[2;2H\x1b[9A\x1b[9D", 0, 0},
      {"\x1b[24;79H\x1b[9B\x1b[9C", 24, 79},
      {"\x1b[4;5H\x1b[s\x1b[20;30H\x1b[u", 3, 4},
  };
  for (const Case& c : cases) {
    pc98::machine_reset();
    put(c.seq);
    EXPECT_EQ(pc98::console_row(), c.row) << c.seq + 1;
    EXPECT_EQ(pc98::console_column(), c.col) << c.seq + 1;
    // The hardware cursor holds a byte offset: row 4, column 9 is (320 + 9) * 2 = 658.
    EXPECT_EQ(pc98::text_cursor().offset, (c.row * 80 + c.col) * 2) << c.seq + 1;
  }
  // positions stay inside the console's rows
  pc98::machine_reset(pc98::MachineConfig{20, true});
  put("\x1b[25;1H");
  EXPECT_EQ(pc98::console_row(), 18);
}

TEST_F(ConsoleTest, HardwareCursorFollowsTheText) {
  put("AB");
  EXPECT_EQ(pc98::text_cursor().offset, 4);
  put("\r\nあ");
  EXPECT_EQ(pc98::text_cursor().row(), 1);
  // The kanji advances the hardware cursor by two columns.
  EXPECT_EQ(pc98::text_cursor().column(), 2);
}

TEST_F(ConsoleTest, EraseInLineAndDisplay) {
  // Rebuilds the three rows before each erase, with the cursor inside the b row so that both sides
  // of it can be checked.
  auto fill = [] {
    pc98::machine_reset();
    for (int r = 0; r < 3; ++r) {
      put(std::string(10, static_cast<char>('a' + r)));
      if (r < 2) put("\r\n");
    }
    put("\x1b[2;5H");  // row 1, column 4
  };
  fill();
  put("\x1b[K");
  // The cursor's own cell is erased too: columns 0 to 3 survive.
  EXPECT_EQ(row_text(1), padded("bbbb"));
  fill();
  put("\x1b[0K");
  EXPECT_EQ(row_text(1), padded("bbbb"));
  fill();
  put("\x1b[1K");
  // Erasing up to the cursor includes column 4, so five blanks precede five letters.
  EXPECT_EQ(row_text(1), padded("     bbbbb"));
  fill();
  put("\x1b[2K");
  EXPECT_EQ(row_text(1), padded(""));
  EXPECT_EQ(row_text(0), padded("aaaaaaaaaa"));
  // Erasing a line leaves the cursor where it was.
  EXPECT_EQ(pc98::console_column(), 4);

  fill();
  put("\x1b[J");
  EXPECT_EQ(row_text(0), padded("aaaaaaaaaa"));
  EXPECT_EQ(row_text(1), padded("bbbb"));
  EXPECT_EQ(row_text(2), padded(""));
  fill();
  put("\x1b[0J");
  EXPECT_EQ(row_text(1), padded("bbbb"));
  EXPECT_EQ(row_text(2), padded(""));
  fill();
  put("\x1b[1J");
  EXPECT_EQ(row_text(0), padded(""));
  EXPECT_EQ(row_text(1), padded("     bbbbb"));
  EXPECT_EQ(row_text(2), padded("cccccccccc"));
  // Unlike 2J, the partial erase does not send the cursor home.
  EXPECT_EQ(pc98::console_row(), 1);
}

}  // namespace
