// The character generator behind keyboard/CRT BIOS function 14h: buffer
// layout for each kind of glyph code, glyphs from the fonts, the machine's
// own line pieces and blocks, blanks for codes the fonts lack.
#include "pc98/cgrom.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc98/cpu.h"
#include "pc98/machine.h"
#include "pc98/memory.h"

namespace {

using pc98::far_ptr;
using pc98::FarPtr;

constexpr FarPtr kBuffer = far_ptr(0x3000, 0x0100);

// Read a glyph the way the program does: interrupt 18h, AH = 14h,
// DX = code, BX:CX = buffer.
void read_glyph(uint16_t code) {
  pc98::Regs r;
  r.ax = 0x1400;
  r.dx = code;
  r.bx = kBuffer.seg;
  r.cx = kBuffer.off;
  pc98::int86(0x18, r);
}

uint8_t buf(int i) { return pc98::peekb(far_add(kBuffer, static_cast<uint16_t>(i))); }

// The glyph just read as rows of dots.
struct Glyph {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
  bool dot(int x, int y) const {
    const int stride = width / 8;
    return (bytes[y * stride + x / 8] & (0x80 >> (x % 8))) != 0;
  }
  int row_dots(int y) const {
    int n = 0;
    for (int x = 0; x < width; ++x) n += dot(x, y) ? 1 : 0;
    return n;
  }
  int column_dots(int x) const {
    int n = 0;
    for (int y = 0; y < height; ++y) n += dot(x, y) ? 1 : 0;
    return n;
  }
  int total() const {
    int n = 0;
    for (int y = 0; y < height; ++y) n += row_dots(y);
    return n;
  }
};

Glyph glyph(uint16_t code) {
  read_glyph(code);
  Glyph g;
  g.height = buf(0) * 8;
  g.width = buf(1) * 8;
  for (int i = 0; i < g.height * g.width / 8; ++i) g.bytes.push_back(buf(2 + i));
  return g;
}

class CgromTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::machine_reset();
    // Mark the buffer so that bytes the glyph does not own can be seen.
    for (int i = 0; i < 40; ++i) pokeb(far_add(kBuffer, static_cast<uint16_t>(i)), 0xA5);
  }
};

struct Layout {
  uint16_t code;
  int height_units, width_bytes;
};

TEST_F(CgromTest, HeaderAndLengthForEachKindOfCode) {
  const Layout cases[] = {
      {0x8041, 2, 1},  // A, 8 x 16
      {0x0041, 1, 1},  // A, 8 x 8
      {0x2339, 2, 2},  // full-width 9, 16 x 16
      {0x2921, 2, 1},  // one-cell row 29h
      {0x2A31, 2, 1},  // one-cell row 2Ah
      {0x2B24, 2, 1},  // one-cell row 2Bh
      {0x3021, 2, 2},  // first kanji of level 1
      {0x0000, 1, 1},  // code 0: the 8 x 8 glyph of 00h
      {0x7F7F, 2, 2},  // outside JIS X 0208: blank, still 16 x 16
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    for (int i = 0; i < 40; ++i) pokeb(far_add(kBuffer, static_cast<uint16_t>(i)), 0xA5);
    read_glyph(c.code);
    EXPECT_EQ(buf(0), c.height_units);
    EXPECT_EQ(buf(1), c.width_bytes);
    const int length = 2 + c.height_units * 8 * c.width_bytes;
    for (int i = length; i < 40; ++i) EXPECT_EQ(buf(i), 0xA5) << "byte " << i;
  }
}

TEST_F(CgromTest, FontGlyphsHaveDots) {
  for (uint16_t code : {0x8041, 0x0041, 0x2339, 0x2422, 0x3021, 0x80B1, 0x00B1, 0x0030}) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    EXPECT_GT(glyph(code).total(), 4);
  }
}

TEST_F(CgromTest, SixteenDotFontFillsAllSixteenRows) {
  // JIS 2822h is the vertical line of JIS X 0208's box-drawing row: placed
  // from the ascent line, it runs through every one of the 16 rows.
  const Glyph g = glyph(0x2822);
  for (int y = 0; y < 16; ++y) EXPECT_GE(g.row_dots(y), 1) << "row " << y;
}

TEST_F(CgromTest, OneCellRowsAreTheOneByteGlyphs) {
  const Glyph ascii = glyph(0x2941), one_byte_ascii = glyph(0x8041);
  EXPECT_EQ(ascii.bytes, one_byte_ascii.bytes);
  const Glyph kana = glyph(0x2A31), one_byte_kana = glyph(0x80B1);
  EXPECT_EQ(kana.bytes, one_byte_kana.bytes);
}

TEST_F(CgromTest, OneByte5ChIsTheYenSign) {
  // A backslash has one or two dots a row; the yen sign has its bars.
  const Glyph g = glyph(0x805C);
  int widest = 0;
  for (int y = 0; y < 16; ++y) widest = std::max(widest, g.row_dots(y));
  EXPECT_GE(widest, 5);
}

TEST_F(CgromTest, LinePiecesAreDrawnAsStrokes) {
  // ─ in row 2Bh and as one-byte 95h: one full row, nothing else.
  for (uint16_t code : {0x2B24, 0x8095}) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    const Glyph g = glyph(code);
    int full_rows = 0;
    for (int y = 0; y < 16; ++y) {
      EXPECT_TRUE(g.row_dots(y) == 0 || g.row_dots(y) == 8);
      full_rows += g.row_dots(y) == 8 ? 1 : 0;
    }
    EXPECT_EQ(full_rows, 1);
  }
  // ━ thick: two full rows.
  const Glyph thick = glyph(0x2B25);
  EXPECT_EQ(thick.total(), 16);
  // │ and ┃: every row has one dot, or two.
  const Glyph thin_v = glyph(0x2B26), thick_v = glyph(0x2B27);
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(thin_v.row_dots(y), 1);
    EXPECT_EQ(thick_v.row_dots(y), 2);
  }
  EXPECT_EQ(glyph(0x8096).bytes, thin_v.bytes);
  // The same shape at 8 x 8: ─ is one full row.
  EXPECT_EQ(glyph(0x0095).total(), 8);
}

TEST_F(CgromTest, CornersJoinTheirArms) {
  // ┌ (2B30h, one-byte 98h): reaches the right and bottom edges only.
  for (uint16_t code : {0x2B30, 0x8098}) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    const Glyph g = glyph(code);
    EXPECT_EQ(g.row_dots(0), 0);
    EXPECT_GE(g.row_dots(15), 1);
    EXPECT_EQ(g.column_dots(0), 0);
    EXPECT_GE(g.column_dots(7), 1);
    // One horizontal run and one vertical run that meet: every row below the
    // bar has the single dot of the down stroke.
    int bar = -1;
    for (int y = 0; y < 16 && bar < 0; ++y)
      if (g.row_dots(y) > 1) bar = y;
    ASSERT_GE(bar, 0);
    for (int y = bar + 1; y < 16; ++y) EXPECT_EQ(g.row_dots(y), 1);
  }
  // ┘ (2B3Ch, one-byte 9Bh): the top and left edges only.
  for (uint16_t code : {0x2B3C, 0x809B}) {
    const Glyph g = glyph(code);
    EXPECT_GE(g.row_dots(0), 1);
    EXPECT_EQ(g.row_dots(15), 0);
    EXPECT_GE(g.column_dots(0), 1);
    EXPECT_EQ(g.column_dots(7), 0);
  }
}

TEST_F(CgromTest, BlocksFillTheirShareOfTheCell) {
  struct Block {
    uint16_t code;
    int first_row, last_row, first_column, last_column;
  };
  const Block blocks[] = {
      {0x8080, 14, 15, 0, 7},  // ▁ lower eighth: 2 of 16 rows
      {0x8083, 8, 15, 0, 7},   // ▄ lower half
      {0x8087, 0, 15, 0, 7},   // █ full
      {0x8088, 0, 15, 0, 0},   // ▏ left eighth: the left blocks grow from 88h
      {0x808B, 0, 15, 0, 3},   // ▌ left half
      {0x808E, 0, 15, 0, 6},   // ▉ left seven eighths
      {0x8094, 0, 1, 0, 7},    // ▔ upper eighth
      {0x8097, 0, 15, 7, 7},   // ▕ right eighth
      {0x0083, 4, 7, 0, 7},    // ▄ at 8 x 8
  };
  for (const Block& b : blocks) {
    SCOPED_TRACE(testing::Message() << std::hex << b.code);
    const Glyph g = glyph(b.code);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        EXPECT_EQ(g.dot(x, y), y >= b.first_row && y <= b.last_row && x >= b.first_column &&
                                   x <= b.last_column)
            << x << "," << y;
  }
}

TEST_F(CgromTest, TrianglesAndDiagonals) {
  // ◢ (E4h): bottom-right half; the bottom row full, the top row nearly empty.
  const Glyph tri = glyph(0x80E4);
  EXPECT_EQ(tri.row_dots(15), 8);
  EXPECT_LE(tri.row_dots(0), 1);
  EXPECT_TRUE(tri.dot(7, 1));
  EXPECT_FALSE(tri.dot(0, 1));
  // ╱ (EEh): one run each row, bottom-left to top-right.
  const Glyph slash = glyph(0x80EE);
  EXPECT_TRUE(slash.dot(7, 0));
  EXPECT_TRUE(slash.dot(0, 15));
  for (int y = 0; y < 16; ++y) EXPECT_GE(slash.row_dots(y), 1);
  // ╳ (F0h) is both diagonals.
  const Glyph cross = glyph(0x80F0);
  EXPECT_TRUE(cross.dot(0, 0) && cross.dot(7, 0) && cross.dot(0, 15) && cross.dot(7, 15));
}

TEST_F(CgromTest, CodesWithoutGlyphAreBlank) {
  for (uint16_t code : {0x7F21, 0x2D21, 0x8000, 0x801F, 0x80FD, 0x2B21, 0x2B70, 0x2A60, 0x0000}) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    EXPECT_EQ(glyph(code).total(), 0);
  }
}

}  // namespace
