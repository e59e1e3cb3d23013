// The text screen as UTF-8: what each cell shows and rows of exactly 80
// terminal columns.
#include "pc98/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/console.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "pc98/text_cell.h"

namespace {

std::string u8s(const char8_t* s) { return std::string(reinterpret_cast<const char*>(s)); }

void cell(int row, int col, uint16_t code, uint8_t attr = 0xE1) {
  const auto off = static_cast<uint16_t>((row * 80 + col) * 2);
  pc98::pokew(pc98::kTextCodeSeg, off, code);
  pc98::pokew(pc98::kTextAttrSeg, off, attr);
}
void put(const std::string& s) { pc98::console_write(s.data(), s.size()); }

std::vector<std::string> lines() {
  std::vector<std::string> out;
  const std::string text = pc98::screen_text_utf8();
  size_t start = 0;
  for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  EXPECT_EQ(start, text.size()) << "the dump ends in a line end";
  return out;
}

// A row of the expected dump: the text, then blanks up to `columns` used.
std::string row(const std::string& utf8, int columns) {
  return utf8 + std::string(static_cast<size_t>(80 - columns), ' ');
}

class ScreenTextTest : public ::testing::Test {
 protected:
  void SetUp() override { pc98::machine_reset(); }
};

TEST_F(ScreenTextTest, BlankScreenHasEveryRow) {
  const auto l = lines();
  ASSERT_EQ(l.size(), 25u);
  for (const auto& s : l) EXPECT_EQ(s, std::string(80, ' '));

  pc98::machine_reset(pc98::MachineConfig{20, false});
  const auto l20 = lines();
  ASSERT_EQ(l20.size(), 20u);
  for (const auto& s : l20) EXPECT_EQ(s, std::string(80, ' '));
}

TEST_F(ScreenTextTest, ScreenOfMixedCells) {
  put("Hello \x1b[31mred\x1b[0m\r\n");       // row 0
  put("あA亜\r\n");                           // row 1: wide characters
  put("\x86\x43\x86\x44\x86\x4f|\r\n");       // row 2: JIS row 2Bh pieces ─ ━ ┌
  put("\x1b[8mSECRET\x1b[0m shown\r\n");      // row 3
  put("\\100\r\n");                           // row 4: yen
  put("\x81\xaa\x81\xa8|\r\n");               // row 5: ↑ → two cells, narrow
  // row 6: one-byte frame pieces and graphics, as the toolkit writes them
  const uint16_t frame[] = {0x98, 0x95, 0x99, 0x96, 0x9A, 0x9B, 0x9C, 0x8F, 0xE0, 0xEC, 0xB1};
  for (int c = 0; c < 11; ++c) cell(6, c, frame[c]);
  // row 7: orphan halves, code 0000h, a secret kanji, a kanji cut at column 79
  cell(7, 0, 0x2204);
  cell(7, 1, 'B');
  cell(7, 2, 0x2284);
  cell(7, 3, 0x0000);
  cell(7, 4, 0x2204, 0xE0);
  cell(7, 5, 0x2284, 0xE0);
  cell(7, 6, 0x2110);
  cell(7, 7, 0x2284);  // the right half of another character
  cell(7, 8, 'C');
  cell(7, 79, 0x2204);

  const auto l = lines();
  ASSERT_EQ(l.size(), 25u);
  EXPECT_EQ(l[0], row("Hello red", 9));
  EXPECT_EQ(l[1], row(u8s(u8"あA亜"), 5));
  EXPECT_EQ(l[2], row(u8s(u8"─━┌|"), 4));
  EXPECT_EQ(l[3], row("       shown", 12));
  EXPECT_EQ(l[4], row(u8s(u8"¥100"), 4));
  EXPECT_EQ(l[5], row(u8s(u8"↑ → |"), 5));
  const std::string pieces = u8s(u8"┌─┐│└┘╭┼═●ｱ");  // outside the macro: not all are CP932
  EXPECT_EQ(l[6], row(pieces, 11));
  EXPECT_EQ(l[7], std::string(" B") + "      C" + std::string(71, ' '));
  for (size_t r = 8; r < 25; ++r) EXPECT_EQ(l[r], std::string(80, ' '));
}

TEST_F(ScreenTextTest, CellTextPerCell) {
  put("あ\x81\xaa\x86\x43Q");
  cell(1, 0, 0xF1);  // 円, one cell wide on the machine
  cell(1, 1, 0xFC);  // ＼
  cell(1, 2, 0xF2);  // 年
  cell(1, 3, 0x5C);
  cell(1, 4, 0x41, 0x40);  // secret
  cell(1, 5, 0x09);        // a control code has no picture

  struct Case {
    int row, col;
    std::string utf8;
    int columns;
  };
  const Case cases[] = {
      {0, 0, u8s(u8"あ"), 2},  {0, 1, "", 0},          {0, 2, u8s(u8"↑ "), 2},
      {0, 3, "", 0},           {0, 4, u8s(u8"─"), 1},  {0, 5, "Q", 1},
      {0, 6, " ", 1},          {1, 0, u8s(u8"¥"), 1},  {1, 1, "\\", 1},
      {1, 2, "?", 1},          {1, 3, u8s(u8"¥"), 1},  {1, 4, " ", 1},
      {1, 5, " ", 1},          {-1, 0, " ", 1},        {0, 80, " ", 1},
      {25, 0, " ", 1},
  };
  for (const Case& c : cases) {
    const pc98::CellText t = pc98::cell_text(c.row, c.col);
    EXPECT_EQ(t.utf8, c.utf8) << c.row << "," << c.col;
    EXPECT_EQ(t.columns, c.columns) << c.row << "," << c.col;
  }
}

TEST_F(ScreenTextTest, TwentyRowModeDumpsTwentyRows) {
  pc98::machine_reset(pc98::MachineConfig{20, true});
  put("\x1b[19;1Hlast");
  cell(19, 0, 'F');  // the function-key row is part of the screen
  const auto l = lines();
  ASSERT_EQ(l.size(), 20u);
  EXPECT_EQ(l[18], row("last", 4));
  EXPECT_EQ(l[19], row("F", 1));
}

}  // namespace
