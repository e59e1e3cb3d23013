// The terminal's picture of the screen: cells with their colours and
// renditions, wide and narrow two-cell characters, the graphics plane as
// braille behind blank cells, and the console lines kept for after the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/tty/tty.h"
#include "host/tty/tty_screen.h"
#include "pc98/console.h"
#include "pc98/font.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "pc98/text_cell.h"

namespace {

// A cell of text VRAM, code and attribute words, as the toolkit writes them.
void put_cell(int row, int column, uint16_t code, uint8_t attr) {
  const auto off = static_cast<uint16_t>((row * 80 + column) * 2);
  pc98::pokew(pc98::kTextCodeSeg, off, code);
  pc98::pokew(pc98::kTextAttrSeg, off, attr);
}

void put_dot(int x, int y, uint8_t colour) {
  const auto off = static_cast<uint16_t>(y * 80 + x / 8);
  const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
  const uint16_t planes[3] = {0xA800, 0xB000, 0xB800};
  for (int i = 0; i < 3; ++i) {
    uint8_t b = pc98::peekb(planes[i], off);
    b = (colour >> i) & 1 ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
    pc98::pokeb(planes[i], off, b);
  }
}

void fill_cell_dots(int row, int column, int cell_height, uint8_t colour) {
  for (int y = row * cell_height; y < (row + 1) * cell_height; ++y)
    for (int x = column * 8; x < column * 8 + 8; ++x) put_dot(x, y, colour);
}

class TtyScreen : public ::testing::Test {
 protected:
  void SetUp() override { pc98::machine_reset(); }
  static const host::TtyCell& at(const std::vector<host::TtyCell>& cells, int row, int column) {
    return cells[static_cast<size_t>(row) * 80 + column];
  }
};

TEST_F(TtyScreen, ColoursAndRenditionsOfOneByteCells) {
  put_cell(0, 0, 'A', 0xE1);  // white
  put_cell(0, 1, 'B', 0x45);  // red (bit 6), reverse
  put_cell(0, 2, 'C', 0xE9);  // white, underline
  put_cell(0, 3, 'D', 0xE0);  // secret
  put_cell(0, 4, 'E', 0xA1);  // cyan (bits 5 and 7)
  put_cell(0, 5, 0x5C, 0xC1); // yellow: one-byte 5Ch is the yen sign
  put_cell(0, 6, 0x95, 0x21); // blue: the frame's horizontal piece
  const auto cells = host::compose_tty_screen(true, true);
  ASSERT_EQ(cells.size(), 25u * 80u);

  EXPECT_EQ(at(cells, 0, 0).text, U"A");
  EXPECT_EQ(at(cells, 0, 0).fg, 7);
  EXPECT_EQ(at(cells, 0, 0).bg, 0);
  EXPECT_FALSE(at(cells, 0, 0).underline);
  EXPECT_FALSE(at(cells, 0, 0).inverse);

  EXPECT_EQ(at(cells, 0, 1).text, U"B");
  EXPECT_EQ(at(cells, 0, 1).fg, 0);
  EXPECT_EQ(at(cells, 0, 1).bg, 2);
  EXPECT_TRUE(at(cells, 0, 1).inverse);

  EXPECT_EQ(at(cells, 0, 2).text, U"C");
  EXPECT_TRUE(at(cells, 0, 2).underline);

  EXPECT_EQ(at(cells, 0, 3).text, U" ");

  EXPECT_EQ(at(cells, 0, 4).fg, 5);
  EXPECT_EQ(at(cells, 0, 5).text, U"\u00A5");
  EXPECT_EQ(at(cells, 0, 5).fg, 6);
  EXPECT_EQ(at(cells, 0, 6).text, U"\u2500");
  EXPECT_EQ(at(cells, 0, 6).fg, 1);

  // An untouched cell of a reset machine is a blank.
  EXPECT_EQ(at(cells, 24, 79).text, U" ");
}

TEST_F(TtyScreen, BlinkingGlyphsHideInTheOffPhase) {
  put_cell(3, 10, 'X', 0xE3);  // white, blink
  EXPECT_EQ(at(host::compose_tty_screen(true, true), 3, 10).text, U"X");
  EXPECT_EQ(at(host::compose_tty_screen(false, true), 3, 10).text, U" ");
}

TEST_F(TtyScreen, TwoCellCharactersTakeTwoColumns) {
  // あ (JIS 2422h) at column 0; ↑ (JIS 222Ch), which terminals count narrow,
  // at column 4; a left half alone in the last column.
  put_cell(1, 0, 0x2204, 0xE1);
  put_cell(1, 1, 0x2284, 0xE1);
  put_cell(1, 4, 0x2C02, 0xC1);
  put_cell(1, 5, 0x2C82, 0xC1);
  put_cell(1, 79, 0x2204, 0xE1);
  const auto cells = host::compose_tty_screen(true, true);
  EXPECT_EQ(at(cells, 1, 0).text, U"\u3042");
  EXPECT_TRUE(at(cells, 1, 1).text.empty()) << "the wide character covers its right column";
  EXPECT_EQ(at(cells, 1, 4).text, U"\u2191");
  EXPECT_EQ(at(cells, 1, 5).text, U" ") << "a narrow character is followed by a blank";
  EXPECT_EQ(at(cells, 1, 5).fg, 6);
  EXPECT_EQ(at(cells, 1, 79).text, U" ") << "a wide character cannot start in the last column";

  size_t columns = 0;  // the row still takes exactly 80 terminal columns
  for (int c = 0; c < 80; ++c) {
    const auto& t = at(cells, 1, c).text;
    if (t == U"\u3042") columns += 2;
    else if (!t.empty()) columns += 1;
  }
  EXPECT_EQ(columns, 80u);
}

// A one-cell character written as a pair (4109h, 4189h): A once, as the
// picture of the screen shows it, and a blank for the half without dots.
TEST_F(TtyScreen, AOneCellCharacterWrittenAsAPairShowsOnce) {
  put_cell(2, 10, 0x4109, 0xE1);
  put_cell(2, 11, 0x4189, 0xE1);
  const auto cells = host::compose_tty_screen(true, false);
  EXPECT_EQ(at(cells, 2, 10).text, U"A");
  EXPECT_EQ(at(cells, 2, 11).text, U" ");
}

// A terminal that draws East Asian ambiguous-width characters two columns
// wide: each PC-98 cell keeps its column. One-cell line pieces get narrow
// stand-ins, two-cell ones fullwidth stand-ins, a two-cell arrow its
// half-width form and a blank.
TEST_F(TtyScreen, AmbiguousWidthDrawnWideKeepsEveryCellInItsColumn) {
  put_cell(2, 0, 0x0098, 0xE1);   // ┌ one cell (one-byte 98h)
  put_cell(2, 1, 0x0095, 0xE1);   // ─ one cell (one-byte 95h)
  put_cell(2, 2, 0x0096, 0xE1);   // │ one cell (one-byte 96h)
  put_cell(2, 3, 0x2108, 0xE1);   // ─ of JIS row 28h, two cells
  put_cell(2, 4, 0x2188, 0xE1);
  put_cell(2, 5, 0x2C02, 0xE1);   // ↑ (JIS 222Ch), two cells
  put_cell(2, 6, 0x2C82, 0xE1);
  put_cell(2, 7, 'A', 0xE1);
  const auto narrow = host::compose_tty_screen(true, false, false);
  EXPECT_EQ(at(narrow, 2, 1).text, U"\u2500");
  const auto cells = host::compose_tty_screen(true, false, true);
  EXPECT_EQ(at(cells, 2, 0).text, U"+");
  EXPECT_EQ(at(cells, 2, 1).text, U"-");
  EXPECT_EQ(at(cells, 2, 2).text, U"\uFFE8");
  EXPECT_EQ(at(cells, 2, 3).text, U"\u30FC");
  EXPECT_TRUE(at(cells, 2, 4).text.empty()) << "the fullwidth stand-in covers both cells";
  EXPECT_EQ(at(cells, 2, 5).text, U"\uFFEA");
  EXPECT_EQ(at(cells, 2, 6).text, U" ");
  EXPECT_EQ(at(cells, 2, 7).text, U"A");
}

TEST_F(TtyScreen, GraphicsShowAsBrailleBehindBlankCellsOnly) {
  // A red dot in the top-left corner of cell (5, 2) and of cell (5, 3); the
  // second cell has text in front of it.
  put_dot(16, 80, 2);
  put_dot(24, 80, 2);
  put_cell(5, 3, 'T', 0xE1);
  // A reversed blank over graphics shows its colour, not the dots.
  put_dot(32, 80, 2);
  put_cell(5, 4, ' ', 0x25);
  const auto cells = host::compose_tty_screen(true, true);
  EXPECT_EQ(at(cells, 5, 2).text, U"\u2801");
  EXPECT_EQ(at(cells, 5, 2).fg, 2);
  EXPECT_EQ(at(cells, 5, 2).bg, 0);
  EXPECT_EQ(at(cells, 5, 3).text, U"T");
  EXPECT_EQ(at(cells, 5, 4).text, U" ");
  EXPECT_EQ(at(cells, 5, 4).bg, 1);

  const auto plain = host::compose_tty_screen(true, false);
  EXPECT_EQ(at(plain, 5, 2).text, U" ") << "graphics turned off";
}

TEST_F(TtyScreen, TextInFrontOfAFilledAreaTakesItsColourBehind) {
  fill_cell_dots(7, 0, 16, 1);  // blue behind both cells
  fill_cell_dots(7, 1, 16, 1);
  put_cell(7, 1, 'Q', 0xC1);
  const auto cells = host::compose_tty_screen(true, true);
  EXPECT_EQ(at(cells, 7, 0).text, U" ");
  EXPECT_EQ(at(cells, 7, 0).bg, 1);
  EXPECT_EQ(at(cells, 7, 1).text, U"Q");
  EXPECT_EQ(at(cells, 7, 1).fg, 6);
  EXPECT_EQ(at(cells, 7, 1).bg, 1);
}

TEST_F(TtyScreen, VerticalLineOnABlankCell) {
  put_cell(2, 0, ' ', 0xF1);  // white, vertical line
  EXPECT_EQ(at(host::compose_tty_screen(true, true), 2, 0).text, U"\u2502");
}

TEST_F(TtyScreen, TwentyRowScreen) {
  pc98::MachineConfig config;
  config.text_rows = 20;
  pc98::machine_reset(config);
  put_cell(19, 0, 'Z', 0xE1);
  put_dot(8, 19 * 20 + 15, 4);  // in the lowest quarter of cell (19, 1), 20 dots tall
  const auto cells = host::compose_tty_screen(true, true);
  ASSERT_EQ(cells.size(), 20u * 80u);
  EXPECT_EQ(at(cells, 19, 0).text, U"Z");
  EXPECT_EQ(at(cells, 19, 1).text, U"\u2840");
}

// The plane's cells kept between drawings give the screen composed from
// scratch after every change: text only, one dot, a character on the plane
// taken away, the text rows changed.
TEST_F(TtyScreen, KeptPlaneCellsAreThoseComposedAfresh) {
  host::PlaneCellsCache kept;
  auto same_as_fresh = [&](const char* after) {
    const auto fresh = host::compose_tty_screen(true, true);
    EXPECT_TRUE(host::compose_tty_screen(true, &kept.current(), false) == fresh) << after;
    return fresh;
  };
  fill_cell_dots(4, 10, 16, 2);
  // An 'A' of the character generator on the plane at (200, 100), yellow.
  const pc98::GlyphRows a = pc98::font_glyph(0x8041);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      if ((a.rows[y] >> (7 - x) & 1) != 0) put_dot(200 + x, 100 + y, 6);
  const auto first = same_as_fresh("the first drawing");
  EXPECT_EQ(at(first, 6, 25).text, U"A");
  put_cell(0, 0, 'K', 0xE1);
  same_as_fresh("a text change");
  put_dot(639, 399, 4);
  const auto dot = same_as_fresh("one dot drawn");
  EXPECT_NE(at(dot, 24, 79).text, U" ");
  for (int y = 100; y < 116; ++y)
    for (int x = 200; x < 208; ++x) put_dot(x, y, 0);
  const auto gone = same_as_fresh("the plane's character cleared");
  EXPECT_EQ(at(gone, 6, 25).text, U" ");
  pc98::MachineConfig config;
  config.text_rows = 20;
  pc98::machine_reset(config);
  fill_cell_dots(4, 10, 16, 2);  // the same dots as at the start, rows of 20 dots now
  const auto twenty = same_as_fresh("twenty rows");
  EXPECT_EQ(twenty.size(), 20u * 80u);
}

// One braille case: dots set in cell (0, 0) of the given height.
struct BrailleCase {
  const char* what;
  int cell_height;
  std::vector<std::pair<int, int>> dots;  // x, y inside the cell
  char32_t ch;
};

TEST(TtyBraille, EachBrailleDotIsAQuarterOfTheCell) {
  const BrailleCase cases[] = {
      {"nothing", 16, {}, U' '},
      {"top left", 16, {{0, 0}}, U'\u2801'},
      {"top right", 16, {{7, 0}}, U'\u2808'},
      {"bottom left", 16, {{3, 15}}, U'\u2840'},
      {"bottom right", 16, {{4, 12}}, U'\u2880'},
      {"a line across row 8", 16, {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}},
       U'\u2824'},
      {"a line down column 1", 16, {{1, 0}, {1, 5}, {1, 10}, {1, 15}}, U'\u2847'},
      // In 20-row mode a braille dot is 5 dot rows tall.
      {"row 4 of 20", 20, {{0, 4}}, U'\u2801'},
      {"row 5 of 20", 20, {{0, 5}}, U'\u2802'},
      {"row 4 of 16", 16, {{0, 4}}, U'\u2802'},
  };
  for (const BrailleCase& c : cases) {
    std::vector<uint8_t> dots(640 * 400, 0);
    for (const auto& [x, y] : c.dots) dots[static_cast<size_t>(y) * 640 + x] = 4;
    const host::BrailleCell cell = host::braille_for_cell(dots, 0, 0, c.cell_height);
    EXPECT_EQ(cell.ch, c.ch) << c.what;
    EXPECT_EQ(cell.bg, 0) << c.what;
    if (c.ch != U' ') {
      EXPECT_EQ(cell.fg, 4) << c.what;
    }
  }
}

TEST(TtyBraille, ColoursOfAMixedCell) {
  std::vector<uint8_t> dots(640 * 400, 0);
  // Cell (1, 2) filled blue with a yellow dot and two white dots: the
  // background is blue, the braille dots show the most frequent other colour.
  for (int y = 16; y < 32; ++y)
    for (int x = 16; x < 24; ++x) dots[static_cast<size_t>(y) * 640 + x] = 1;
  dots[16 * 640 + 16] = 6;
  dots[31 * 640 + 23] = 7;
  dots[30 * 640 + 23] = 7;
  const host::BrailleCell cell = host::braille_for_cell(dots, 1, 2, 16);
  EXPECT_EQ(cell.bg, 1);
  EXPECT_EQ(cell.fg, 7);
  EXPECT_EQ(cell.ch, static_cast<char32_t>(0x2800 + 0x01 + 0x80));

  // Three quarters yellow, a quarter black: yellow dots on black, never a
  // yellow block with black dots.
  for (int y = 48; y < 64; ++y)
    for (int x = 0; x < 8; ++x) dots[static_cast<size_t>(y) * 640 + x] = y < 60 ? 6 : 0;
  const host::BrailleCell stroke = host::braille_for_cell(dots, 3, 0, 16);
  EXPECT_EQ(stroke.bg, 0);
  EXPECT_EQ(stroke.fg, 6);
  EXPECT_EQ(stroke.ch, static_cast<char32_t>(0x2800 + 0x3F));

  // A cell of one colour is a blank on that colour.
  for (int y = 16; y < 32; ++y)
    for (int x = 32; x < 40; ++x) dots[static_cast<size_t>(y) * 640 + x] = 5;
  const host::BrailleCell solid = host::braille_for_cell(dots, 1, 4, 16);
  EXPECT_EQ(solid.ch, U' ');
  EXPECT_EQ(solid.bg, 5);
}

// The console output that the terminal prints after the end: only what
// followed the last screen clear, from either handle, in order.
TEST(TtyConsoleTail, KeepsWhatFollowsTheLastClear) {
  host::TtyFrontEnd fe;
  const std::string first = "report\r\n\x1b[2";
  const std::string second = "J\x1b[31mno data\x1b[0m\r\n";
  fe.console_output(1, first.data(), first.size());
  fe.console_output(1, second.data(), second.size());
  const std::string err = "Assertion failed\n";
  fe.console_output(2, err.data(), err.size());
  const auto& tail = fe.console_tail();
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_EQ(tail[0].handle, 1);
  EXPECT_EQ(tail[0].bytes, "\x1b[31mno data\x1b[0m\r\n");
  EXPECT_EQ(tail[1].handle, 2);
  EXPECT_EQ(tail[1].bytes, err);

  // A clear on standard error (as the program clears the console) drops
  // what standard output showed before it.
  const std::string clear = "\x1b[2J";
  fe.console_output(2, clear.data(), clear.size());
  EXPECT_TRUE(fe.console_tail().empty());
}

TEST(TtyConsoleTail, AGreatDealOfOutputKeepsTheNewestLines) {
  host::TtyFrontEnd fe;
  const std::string line = std::string(99, 'x') + "\n";
  for (int i = 0; i < 2000; ++i) fe.console_output(1, line.data(), line.size());
  const std::string last = "last\n";
  fe.console_output(1, last.data(), last.size());
  size_t bytes = 0;
  for (const auto& p : fe.console_tail()) bytes += p.bytes.size();
  EXPECT_LE(bytes, 64u * 1024u);
  EXPECT_GT(bytes, 32u * 1024u);
  const std::string& kept = fe.console_tail().back().bytes;
  EXPECT_EQ(kept.substr(kept.size() - 5), last);
  EXPECT_EQ(fe.console_tail().front().bytes.substr(0, 99), std::string(99, 'x'))
      << "whole lines are dropped";
}

}  // namespace
