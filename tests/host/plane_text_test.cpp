// Characters on the graphics plane: glyphs of the character generator found
// at any dot position, shown in the cell that holds the middle of their
// first 8 dots; a box that holds anything but one glyph in one colour on
// black, or whose glyph another dot touches, stays picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/plane_text.h"
#include "pc98/font.h"

namespace {

constexpr int kWidth = 640, kHeight = 400;
constexpr uint16_t kYen = 0x315F;  // 円 in JIS X 0208 (Shift-JIS 897Eh)
constexpr uint16_t kDay = 0x467C;  // 日 (Shift-JIS 93FAh)

struct Plane {
  std::vector<uint8_t> dots = std::vector<uint8_t>(size_t{kWidth} * kHeight, 0);
  uint8_t& at(int x, int y) { return dots[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]; }
  // The glyph of code as a pattern put with a black background would leave it.
  void put(uint16_t code, int x, int y, uint8_t colour) {
    const pc98::GlyphRows g = pc98::font_glyph(code);
    for (int gy = 0; gy < 16; ++gy)
      for (int gx = 0; gx < 8 * g.width_bytes; ++gx)
        at(x + gx, y + gy) = glyph_dot(g, gx, gy) ? colour : 0;
  }
  static bool glyph_dot(const pc98::GlyphRows& g, int gx, int gy) {
    return (g.rows[gy * g.width_bytes + gx / 8] >> (7 - gx % 8) & 1) != 0;
  }
};

TEST(PlaneText, GlyphsAtAnyDotPositionShowInTheCellOfTheirMiddle) {
  Plane p;
  p.put(0x8000 | '7', 10, 82, 7);   // the graphs' yen labels start at x 10
  p.put(kYen, 42, 82, 7);
  p.put(0x8000 | 'A', 564, 348, 2); // x 564 is 4 dots into column 70
  p.put(kDay, 624, 384, 6);         // the plane's bottom right corner
  const std::vector<host::PlaneChar> found = host::take_plane_text(p.dots, 16);
  // Found column by column of the dots, left to right.
  const std::vector<host::PlaneChar> want = {
      {5, 1, U'7', 7, 1},    // (82 + 8) / 16, (10 + 4) / 8
      {5, 5, U'円', 7, 2},   // (42 + 4) / 8
      {22, 71, U'A', 2, 1},  // (348 + 8) / 16, (564 + 4) / 8
      {24, 78, U'日', 6, 2},
  };
  EXPECT_EQ(found, want);
  // What was found is gone from the picture.
  for (uint8_t d : p.dots) ASSERT_EQ(d, 0);
}

TEST(PlaneText, TwentyRowCellsTakeTheirOwnHeight) {
  Plane p;
  p.put(0x8000 | '3', 16, 45, 7);  // middle at 53: row 2 of 20-dot rows
  const std::vector<host::PlaneChar> found = host::take_plane_text(p.dots, 20);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].row, 2);
  EXPECT_EQ(found[0].column, 2);
}

// The first dot of glyph code that is (ink) or is not set, row by row.
bool first_dot(uint16_t code, bool ink, int& gx, int& gy) {
  const pc98::GlyphRows g = pc98::font_glyph(code);
  for (gy = 0; gy < 16; ++gy)
    for (gx = 0; gx < 8 * g.width_bytes; ++gx)
      if (Plane::glyph_dot(g, gx, gy) == ink) return true;
  return false;
}

TEST(PlaneText, ABoxThatIsNotOneWholeGlyphStaysPicture) {
  int gx = 0, gy = 0;
  {
    Plane p;  // one stray dot in a blank place of the box
    p.put(0x8000 | '5', 100, 100, 7);
    ASSERT_TRUE(first_dot(0x8000 | '5', false, gx, gy));
    p.at(100 + gx, 100 + gy) = 7;
    const std::vector<uint8_t> before = p.dots;
    EXPECT_TRUE(host::take_plane_text(p.dots, 16).empty());
    EXPECT_EQ(p.dots, before);
  }
  {
    Plane p;  // one dot of the glyph in another colour
    p.put(kYen, 100, 100, 7);
    ASSERT_TRUE(first_dot(kYen, true, gx, gy));
    p.at(100 + gx, 100 + gy) = 3;
    EXPECT_TRUE(host::take_plane_text(p.dots, 16).empty());
  }
  {
    Plane p;  // a line through the box
    p.put(0x8000 | '8', 200, 200, 7);
    for (int x = 150; x < 300; ++x) p.at(x, 208) = 5;
    EXPECT_TRUE(host::take_plane_text(p.dots, 16).empty());
  }
  {
    Plane p;  // the same glyph on a colour that is not black
    for (int y = 300; y < 316; ++y)
      for (int x = 300; x < 308; ++x) p.at(x, y) = 1;
    p.put(0x8000 | '8', 300, 300, 7);
    for (int y = 300; y < 316; ++y)
      for (int x = 300; x < 308; ++x)
        if (p.at(x, y) == 0) p.at(x, y) = 1;
    EXPECT_TRUE(host::take_plane_text(p.dots, 16).empty());
  }
}

TEST(PlaneText, ADotTouchingTheGlyphFromOutsideItsBoxKeepsItPicture) {
  // A glyph with a dot in its left column: a dot just left of it touches it,
  // a dot two columns left does not.
  uint16_t code = 0;
  int row = 0;
  for (int b = 0x21; b <= 0x7E && code == 0; ++b) {
    const pc98::GlyphRows g = pc98::font_glyph(static_cast<uint16_t>(0x8000 | b));
    for (int gy = 0; gy < 16 && code == 0; ++gy)
      if (Plane::glyph_dot(g, 0, gy)) {
        code = static_cast<uint16_t>(0x8000 | b);
        row = gy;
      }
  }
  ASSERT_NE(code, 0) << "no one-byte glyph has a dot in its left column";
  Plane touching;
  touching.put(code, 40, 40, 7);
  touching.at(39, 40 + row) = 4;
  EXPECT_TRUE(host::take_plane_text(touching.dots, 16).empty());
  Plane apart;
  apart.put(code, 40, 40, 7);
  apart.at(38, 40 + row) = 4;
  const std::vector<host::PlaneChar> found = host::take_plane_text(apart.dots, 16);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].colour, 7);
  EXPECT_EQ(apart.at(38, 40 + row), 4) << "a dot beside the glyph is kept";
}

}  // namespace

// Text put large: a glyph enlarged into a pattern by sx x sy, as the
// graphics BIOS was handed it, and put on the plane as it would put it.
namespace {

constexpr uint16_t kFullK = 0x234B;  // Ｋ, whose dots are Greek Κ's too (0x2621)

pc98::PatternPut enlarged(uint16_t code, int x, int y, int sx, int sy, uint8_t colour) {
  const pc98::GlyphRows g = pc98::font_glyph(code);
  pc98::PatternPut p;
  p.x = x;
  p.y = y;
  p.width = 8 * g.width_bytes * sx;
  p.height = 16 * sy;
  p.foreground = colour;
  p.background = 0;
  const int row_bytes = (p.width + 7) / 8;
  p.rows.assign(static_cast<size_t>(row_bytes * p.height), 0);
  for (int py = 0; py < p.height; ++py)
    for (int px = 0; px < p.width; ++px)
      if (Plane::glyph_dot(g, px / sx, py / sy))
        p.rows[static_cast<size_t>(py * row_bytes + px / 8)] |= static_cast<uint8_t>(0x80 >> (px % 8));
  return p;
}

void put_on(Plane& plane, const pc98::PatternPut& p) {
  const int row_bytes = (p.width + 7) / 8;
  for (int py = 0; py < p.height; ++py)
    for (int px = 0; px < p.width; ++px)
      plane.at(p.x + px, p.y + py) =
          (p.rows[static_cast<size_t>(py * row_bytes + px / 8)] >> (7 - px % 8) & 1) ? p.foreground : p.background;
}

}  // namespace

TEST(LargeText, EnlargedGlyphsAreFoundInTheCellOfTheirMiddle) {
  Plane p;
  const std::vector<pc98::PatternPut> puts = {
      enlarged(kFullK, 64, 20, 4, 4, 6),         // a name's letter at 4 x 4
      enlarged(0x8000 | 'P', 280, 80, 2, 2, 6),  // an edition line's at 2 x 2
      enlarged(kYen, 400, 300, 3, 1, 2),         // wide, not tall
      enlarged(0x8000 | '7', 600, 200, 1, 2, 7), // tall, not wide
  };
  for (const auto& put : puts) put_on(p, put);
  const std::vector<host::PlaneChar> found = host::take_large_text(p.dots, 16, puts);
  const std::vector<host::PlaneChar> want = {
      {3, 10, U'Ｋ', 6, 2},   // (20 + 32) / 16, (64 + 16) / 8: the full-width letter, not Κ
      {6, 36, U'P', 6, 1},    // (80 + 16) / 16, (280 + 8) / 8
      {19, 51, U'円', 2, 2},  // (300 + 8) / 16, (400 + 12) / 8
      {13, 75, U'7', 7, 1},   // (200 + 16) / 16, (600 + 4) / 8
  };
  EXPECT_EQ(found, want);
  for (uint8_t d : p.dots) ASSERT_EQ(d, 0);
}

TEST(LargeText, OnlyWhatThePlaneStillShowsAndIsAGlyphEnlarged) {
  {
    Plane p;  // a line drawn across the box since, through none of its dots
    const auto put = enlarged(0x8000 | '3', 100, 100, 4, 4, 7);
    put_on(p, put);
    for (int x = 80; x < 200; ++x) p.at(x, 100 + 62) = 7;  // the glyph's blank last row
    EXPECT_EQ(host::take_large_text(p.dots, 16, {put}).size(), 1u);
  }
  {
    Plane p;  // one of its dots gone
    const auto put = enlarged(0x8000 | '3', 100, 100, 4, 4, 7);
    put_on(p, put);
    int gx = 0, gy = 0;
    ASSERT_TRUE(first_dot(0x8000 | '3', true, gx, gy));
    p.at(100 + 4 * gx, 100 + 4 * gy) = 0;
    EXPECT_TRUE(host::take_large_text(p.dots, 16, {put}).empty());
  }
  {
    Plane p;  // covered by a box drawn over it
    const auto put = enlarged(kDay, 100, 100, 2, 2, 5);
    put_on(p, put);
    for (int y = 100; y < 132; ++y)
      for (int x = 100; x < 132; ++x) p.at(x, y) = 5;
    EXPECT_TRUE(host::take_large_text(p.dots, 16, {put}).empty());
  }
  {
    Plane p;  // a pattern whose blocks are no glyph's dots, and a glyph at scale 1
    auto bars = enlarged(0x8000 | '3', 100, 100, 4, 4, 7);
    bars.rows[5] ^= 0x10;  // one dot of one block
    const auto small = enlarged(0x8000 | 'A', 300, 300, 1, 1, 7);
    put_on(p, bars);
    put_on(p, small);
    const std::vector<uint8_t> before = p.dots;
    EXPECT_TRUE(host::take_large_text(p.dots, 16, {bars, small}).empty());
    EXPECT_EQ(p.dots, before);  // scale 1 is found on the plane (take_plane_text)
  }
}
