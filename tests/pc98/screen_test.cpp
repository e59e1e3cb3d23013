// The screen image: the graphics plane behind, text cells in front with
// their attributes, 25 rows of 16 dots or 20 rows of 20.
#include "pc98/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/console.h"
#include "pc98/font.h"
#include "pc98/lio.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "pc98/text_cell.h"
#include "tests/support/png_file.h"

namespace {

// Writes character codes and attributes into text memory, sets graphics dots, renders the whole
// screen to an RGB buffer and compares dots with expected colours. Setup resets the machine and
// blanks the text; a test then places its cells and dots, calls render(), and only after that
// reads colours, because at() sees the last rendered image and not memory. Expected glyph shapes
// come from the font itself, so the tests check placement, colour and attributes rather than the
// shapes of letters.
struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
constexpr Rgb kBlack{0, 0, 0}, kBlue{0, 0, 0xFF}, kRed{0xFF, 0, 0}, kGreen{0, 0xFF, 0},
    kYellow{0xFF, 0xFF, 0}, kWhite{0xFF, 0xFF, 0xFF}, kCyan{0, 0xFF, 0xFF}, kMagenta{0xFF, 0, 0xFF};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(25); }
  void reset(int rows) {
    pc98::MachineConfig config;
    config.text_rows = rows;
    pc98::machine_reset(config);
    // A blank, invisible text screen so that only what a test writes shows.
    for (uint16_t off = 0; off < 80 * 25 * 2; off += 2) {
      pc98::pokew(pc98::kTextCodeSeg, off, 0x0020);
      pc98::pokew(pc98::kTextAttrSeg, off, 0x00E1);
    }
  }
  static void cell(int row, int column, uint16_t code, uint8_t attr) {
    // Two bytes a cell and 80 cells a row: row 1, column 2 is offset (80 + 2) * 2 = 164 in both
    // segments.
    const uint16_t off = static_cast<uint16_t>((row * 80 + column) * 2);
    pc98::pokew(pc98::kTextCodeSeg, off, code);
    pc98::pokew(pc98::kTextAttrSeg, off, attr);
  }
  void render(bool blink_on = true) { pc98::render_screen_rgb(rgb_, blink_on); }
  Rgb at(int x, int y) const {
    // Rows of 640 dots, three bytes a dot. Nothing checks the range: x = 640 would read the first
    // dot of the next row.
    const size_t i = (static_cast<size_t>(y) * 640 + x) * 3;
    return Rgb{rgb_[i], rgb_[i + 1], rgb_[i + 2]};
  }
  // Whether glyph dot (x, y) of a code is set, from the character generator.
  static bool glyph_dot(uint16_t code, int x, int y) {
    const pc98::GlyphRows g = pc98::font_glyph(code);
    // The highest bit is the leftmost dot. In a glyph two bytes wide, x = 9 tests 40h in the
    // second byte of row y.
    return (g.rows[y * g.width_bytes + x / 8] & (0x80 >> (x % 8))) != 0;
  }
  // The cell at (x0, y0) shows the glyph columns first..first+7 of code.
  void expect_cell(int x0, int y0, uint16_t code, int first, Rgb on, Rgb off) const {
    // A failed ASSERT leaves only this helper, so the calling test goes on after the first wrong
    // dot.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(at(x0 + x, y0 + y), glyph_dot(code, first + x, y) ? on : off) << x << "," << y;
  }
  std::vector<uint8_t> rgb_;
};

TEST_F(ScreenTest, ImageIs640By400) {
  render();
  EXPECT_EQ(rgb_.size(), 640u * 400u * 3u);
}

TEST_F(ScreenTest, GraphicsColoursShowThroughBlankCells) {
  // Indexed by dot value: bit 0 is blue, bit 1 red, bit 2 green, so 5 is cyan.
  const Rgb colours[8] = {kBlack, kBlue, kRed, kMagenta, kGreen, kCyan, kYellow, kWhite};
  for (int c = 0; c < 8; ++c) pc98::set_graphics_dot(100 + c, 200, static_cast<uint8_t>(c));
  pc98::set_graphics_dot(639, 399, 4);
  render();
  for (int c = 0; c < 8; ++c) EXPECT_EQ(at(100 + c, 200), colours[c]) << c;
  EXPECT_EQ(at(639, 399), kGreen);
  EXPECT_EQ(at(0, 0), kBlack);
}

TEST_F(ScreenTest, OneByteCellShowsItsGlyphInItsColour) {
  // A blue plane behind the cell proves that the unset dots of the glyph let the graphics through
  // instead of painting black.
  for (int y = 16; y < 32; ++y)
    for (int x = 16; x < 24; ++x) pc98::set_graphics_dot(x, y, 1);
  cell(1, 2, 'A', 0x81);  // green
  render();
  expect_cell(16, 16, 0x8041, 0, kGreen, kBlue);
}

TEST_F(ScreenTest, ColourBitsAreBlueRedGreen) {
  const struct {
    uint8_t attr;
    Rgb colour;
  } cases[] = {{0x21, kBlue}, {0x41, kRed}, {0x81, kGreen}, {0xC1, kYellow}, {0xA1, kCyan}, {0x61, kMagenta},
               {0xE1, kWhite}};
  // Bits 5, 6 and 7 of the attribute are blue, red and green, so C1h is red and green, yellow.
  for (int i = 0; i < 7; ++i) cell(0, i, 0x87, cases[i].attr);  // █ one-byte 87h
  render();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(at(i * 8 + 3, 7), cases[i].colour) << i;
}

TEST_F(ScreenTest, SecretHidesAndBlinkHidesOnlyOffPhase) {
  // Bit 0 clear hides the cell; E3h keeps it set and adds the blink bit, 02h.
  cell(0, 0, 0x87, 0xE0);  // secret
  cell(0, 1, 0x87, 0xE3);  // blink
  render(true);
  EXPECT_EQ(at(3, 5), kBlack);
  EXPECT_EQ(at(11, 5), kWhite);
  render(false);
  EXPECT_EQ(at(11, 5), kBlack);
}

TEST_F(ScreenTest, ReverseSwapsGlyphAndPlane) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) pc98::set_graphics_dot(x, y, 2);
  cell(0, 0, 'A', 0xE5);
  render();
  expect_cell(0, 0, 0x8041, 0, kRed, kWhite);
}

TEST_F(ScreenTest, UnderlineAndVerticalLine) {
  // Row 2 covers y 32 to 47, so the underline, bit 08h, lies on its last line. Bit 10h draws at
  // dot 4 of its cell, x = 12.
  cell(2, 0, 0x20, 0xE9);  // underline on a blank
  cell(2, 1, 0x20, 0xF1);  // vertical line on a blank
  render();
  for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, 47), kWhite) << x;
  EXPECT_EQ(at(3, 46), kBlack);
  for (int y = 32; y < 48; ++y) {
    EXPECT_EQ(at(8 + 4, y), kWhite) << y;
    EXPECT_EQ(at(8 + 3, y), kBlack) << y;
    EXPECT_EQ(at(8 + 5, y), kBlack) << y;
  }
}

TEST_F(ScreenTest, TwoCellCharacterShowsTheHalvesOfItsGlyph) {
  // あ, JIS 2422h: left half 2204h, right half 2284h.
  cell(3, 10, 0x2204, 0xE1);
  cell(3, 11, 0x2284, 0xE1);
  render();
  expect_cell(80, 48, 0x2422, 0, kWhite, kBlack);
  expect_cell(88, 48, 0x2422, 8, kWhite, kBlack);
}

TEST_F(ScreenTest, OneCellKanjiRowIsOneCell) {
  // The low byte plus 20h is the JIS row and the high byte the cell: 240Bh gives 2B24h.
  cell(0, 0, 0x240B, 0xE1);  // ─ of row 2Bh
  cell(0, 1, 0x4109, 0xE1);  // A of row 29h
  render();
  expect_cell(0, 0, 0x2B24, 0, kWhite, kBlack);
  expect_cell(8, 0, 0x8041, 0, kWhite, kBlack);
}

TEST_F(ScreenTest, TwentyRowModeHasRowsOfTwentyDots) {
  reset(20);
  // Row 1 starts at y = 20 and its glyph ends at 35; the underline still goes on the last line of
  // the row, 39.
  cell(1, 0, 'A', 0xE9);  // underline too
  cell(19, 79, 0x87, 0xE1);
  render();
  expect_cell(0, 20, 0x8041, 0, kWhite, kBlack);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, 39), kWhite);
  EXPECT_EQ(at(0, 38), kBlack);
  EXPECT_EQ(at(635, 380), kWhite);
  EXPECT_EQ(at(635, 396), kBlack);  // below the glyph's 16 rows
}

}  // namespace
