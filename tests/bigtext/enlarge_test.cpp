// Glyph enlargement: pattern sizes and lengths, the bit spreads of every
// scale, the effects in their fixed order, and the hatches.
#include "program/bigtext/enlarge.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc98/memory.h"

namespace {

using pc98::far_ptr;
using pc98::FarPtr;

// Follows a glyph from its buffer to the enlarged pattern. The glyph holds its height and width in
// units of 8 dots, then its rows; bold, mirror, underline and flip change those rows in place,
// with bold before mirror and underline before flip. The rows are then scaled into a pattern that
// starts with its width and height in dots, and the hatches go over the result. Both buffers sit
// at fixed addresses in emulated memory, so a test refills the glyph before a call that needs
// fresh rows.
constexpr FarPtr kGlyph = far_ptr(0x3000, 0x0000);
constexpr FarPtr kPattern = far_ptr(0x3100, 0x0000);

class EnlargeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::memory_reset();
    smear_pattern();
  }
  // Covers the 4 header bytes, the 2,048 row bytes of the largest pattern and 16 bytes beyond. A
  // 77h that survives marks a byte the enlargement left alone.
  static void smear_pattern() {
    for (uint16_t i = 0; i < 4 + 2048 + 16; ++i) pc98::pokeb(far_add(kPattern, i), 0x77);
  }
  // A glyph buffer: header, then the rows given, the rest 0.
  static void glyph(uint8_t height, uint8_t width, std::vector<uint8_t> rows = {}) {
    pc98::pokeb(kGlyph, height);
    pc98::pokeb(far_add(kGlyph, 1), width);
    // All 32 row bytes are written, not just those given, because the effects of an earlier call
    // stay in the buffer.
    for (uint16_t i = 0; i < 32; ++i)
      pc98::pokeb(far_add(kGlyph, static_cast<uint16_t>(2 + i)), i < rows.size() ? rows[i] : 0);
  }
  static uint8_t g(int i) { return pc98::peekb(far_add(kGlyph, static_cast<uint16_t>(2 + i))); }
  static uint8_t p(int i) { return pc98::peekb(far_add(kPattern, static_cast<uint16_t>(4 + i))); }
  static uint16_t width() { return pc98::peekw(kPattern); }
  static uint16_t height() { return pc98::peekw(far_add(kPattern, 2)); }
  static std::vector<uint8_t> pattern_bytes(int n) {
    std::vector<uint8_t> v;
    for (int i = 0; i < n; ++i) v.push_back(p(i));
    return v;
  }
};

TEST_F(EnlargeTest, SizesAndLengths) {
  const struct {
    uint8_t height, width;
    int16_t xs, ys;
    uint16_t w, h;
    int16_t bytes;
  } cases[] = {
      {2, 2, 4, 4, 64, 64, 512},     // 16 x 16 at 4 x 4
      {2, 2, 8, 8, 128, 128, 2048},  // fills the pattern buffer
      {2, 1, 2, 2, 16, 32, 64},      // 8 x 16 at 2 x 2
      {2, 1, 1, 1, 8, 16, 16},
      {1, 1, 3, 5, 24, 40, 120},     // 8 x 8 at 3 x 5
      {2, 2, 1, 8, 16, 128, 256},
  };
  for (const auto& c : cases) {
    smear_pattern();
    glyph(c.height, c.width);
    // The length is the width in bytes times the height in dots: 8 x 8 at 3 x 5 gives 24 / 8 = 3
    // bytes times 40 rows, 120.
    EXPECT_EQ(enlarge_glyph(kPattern, kGlyph, c.xs, c.ys, 0), c.bytes);
    EXPECT_EQ(width(), c.w);
    EXPECT_EQ(height(), c.h);
    EXPECT_EQ(p(c.bytes), 0x77);  // nothing written past the rows
  }
}

TEST_F(EnlargeTest, ScaleOneCopiesTheRows) {
  std::vector<uint8_t> rows;
  for (int i = 0; i < 16; ++i) rows.push_back(static_cast<uint8_t>(i * 17 + 3));
  glyph(2, 1, rows);
  ASSERT_EQ(enlarge_glyph(kPattern, kGlyph, 1, 1, 0), 16);
  EXPECT_EQ(pattern_bytes(16), rows);
}

TEST_F(EnlargeTest, ScalesOutsideOneToEightWriteNothing) {
  glyph(2, 2, {0xFF});
  // Each bad scale is tried on either axis with 1 on the other, so both are checked separately.
  for (int16_t s : {0, 9, -1}) {
    EXPECT_EQ(enlarge_glyph(kPattern, kGlyph, s, 1, 0), 0);
    EXPECT_EQ(enlarge_glyph(kPattern, kGlyph, 1, s, 0), 0);
  }
  // The width word still holds two smear bytes, so a refusal leaves even the header untouched.
  EXPECT_EQ(width(), 0x7777);
  EXPECT_EQ(p(0), 0x77);
}

TEST_F(EnlargeTest, GlyphLargerThanTheBufferHoldsIsRefused) {
  glyph(4, 2);  // 16 x 32: at 8 x 8 it would need 4,096 bytes
  // Both scales are in range here, so the refusal comes from the size alone, before the header is
  // written.
  EXPECT_EQ(enlarge_glyph(kPattern, kGlyph, 8, 8, 0), 0);
  EXPECT_EQ(width(), 0x7777);
}

// Dots cross byte boundaries at the odd scales and at 6: in 40h at scale 6 the second dot covers
// dots 6 to 11, which is 03h F0h.
TEST_F(EnlargeTest, EachDotBecomesScaleDotsAcross) {
  const struct {
    int16_t scale;
    uint8_t source;
    std::vector<uint8_t> out;
  } cases[] = {
      {2, 0xA5, {0xCC, 0x33}},
      {2, 0x80, {0xC0, 0x00}},
      {3, 0x80, {0xE0, 0x00, 0x00}},
      {3, 0x01, {0x00, 0x00, 0x07}},
      {3, 0xFF, {0xFF, 0xFF, 0xFF}},
      {4, 0xA5, {0xF0, 0xF0, 0x0F, 0x0F}},
      {5, 0x81, {0xF8, 0x00, 0x00, 0x00, 0x1F}},
      {6, 0x40, {0x03, 0xF0, 0x00, 0x00, 0x00, 0x00}},
      {7, 0x01, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F}},
      {8, 0xA5, {0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    glyph(1, 1, {c.source});
    // The glyph has 8 rows and the vertical scale is 1, so the length is 8 rows of as many bytes
    // as the scale; the comparison below takes the first row.
    ASSERT_EQ(enlarge_glyph(kPattern, kGlyph, c.scale, 1, 0), 8 * c.scale);
    EXPECT_EQ(pattern_bytes(c.scale), c.out);
  }
}

TEST_F(EnlargeTest, RowsRepeatDownAndBytesFollowAcross) {
  // A two-byte row 80h 01h at 2 x 3: C0 00 00 03, three times, then the next row.
  glyph(2, 2, {0x80, 0x01, 0x00, 0x80});
  ASSERT_EQ(enlarge_glyph(kPattern, kGlyph, 2, 3, 0), 2 * 16 * 2 * 3);
  const std::vector<uint8_t> first = {0xC0, 0x00, 0x00, 0x03};
  const std::vector<uint8_t> second = {0x00, 0x00, 0xC0, 0x00};
  std::vector<uint8_t> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), first.begin(), first.end());
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), second.begin(), second.end());
  // The third source row is blank. Its first 4 bytes complete the 28 compared: 12 for each of the
  // two rows before it, then these.
  for (int i = 0; i < 4; ++i) expected.push_back(0);
  EXPECT_EQ(pattern_bytes(28), expected);
}

// A two-byte row is treated as one 16-bit value ORed with itself shifted right by one: 0100h
// becomes 0180h, so the dot passes from the first byte into the second. The effect is read back
// from the glyph buffer, which enlarge_glyph changes in place.
TEST_F(EnlargeTest, BoldSpreadsOneDotRightAcrossTheByteBoundary) {
  glyph(2, 2, {0x80, 0x01, 0x01, 0x00});
  enlarge_glyph(kPattern, kGlyph, 1, 1, kLargeBold);
  EXPECT_EQ(g(0), 0xC0);
  EXPECT_EQ(g(1), 0x01);  // the rightmost column spreads no further
  EXPECT_EQ(g(2), 0x01);
  EXPECT_EQ(g(3), 0x80);
  EXPECT_EQ(p(0), 0xC0);
  glyph(1, 1, {0x81});
  embolden_glyph(kGlyph);
  EXPECT_EQ(g(0), 0xC1);
}

// Proves the order: 8000h goes bold to C000h and mirrors to 0003h. Mirrored first it would be
// 0001h, whose extra dot falls off the right edge, leaving 0001h.
TEST_F(EnlargeTest, BoldThenMirrorThickensTowardTheLeft) {
  glyph(2, 2, {0x80, 0x00});
  enlarge_glyph(kPattern, kGlyph, 1, 1, kLargeBold | kLargeMirror);
  EXPECT_EQ(g(0), 0x00);
  EXPECT_EQ(g(1), 0x03);
  glyph(2, 2, {0x80, 0x00});
  enlarge_glyph(kPattern, kGlyph, 1, 1, kLargeMirror);
  EXPECT_EQ(g(1), 0x01);
}

// A two-byte row is reversed across its full 16 dots, so the bytes change places as well: 12h 34h
// becomes 2Ch 48h.
TEST_F(EnlargeTest, MirrorReversesEachRow) {
  glyph(1, 1, {0x01, 0xC4});
  mirror_glyph(kGlyph);
  EXPECT_EQ(g(0), 0x80);
  EXPECT_EQ(g(1), 0x23);
  glyph(2, 2, {0x12, 0x34});
  mirror_glyph(kGlyph);
  EXPECT_EQ(g(0), 0x2C);
  EXPECT_EQ(g(1), 0x48);
}

// The underline fills the last row of the glyph and the flip then carries it to row 0. In the
// opposite order the line would still be in row 15.
TEST_F(EnlargeTest, UnderlineThenFlipPutsTheLineOnTop) {
  glyph(2, 1);
  enlarge_glyph(kPattern, kGlyph, 1, 1, kLargeUnderline | kLargeFlip);
  EXPECT_EQ(p(0), 0xFF);
  EXPECT_EQ(p(15), 0x00);
  glyph(2, 2);
  underline_glyph(kGlyph);
  EXPECT_EQ(g(30), 0xFF);
  EXPECT_EQ(g(31), 0xFF);
  EXPECT_EQ(g(29), 0x00);
}

TEST_F(EnlargeTest, FlipSwapsRowsEndToEnd) {
  glyph(1, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  flip_glyph(kGlyph);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g(i), 8 - i);
  // With two-byte rows whole rows trade places and the bytes inside a row keep their order, so row
  // 0 ends up at bytes 30 and 31.
  glyph(2, 2, {0x11, 0x22});
  flip_glyph(kGlyph);
  EXPECT_EQ(g(30), 0x11);
  EXPECT_EQ(g(31), 0x22);
  EXPECT_EQ(g(0), 0x00);
}

// The effects handle rows of one or two bytes. Three-byte rows pass through unchanged; byte 23 is
// the last of the 8 rows and would be FFh had the underline been drawn.
TEST_F(EnlargeTest, EffectsLeaveOtherRowWidthsAlone) {
  glyph(1, 3, {0x80, 0x01, 0x10, 0x20});
  embolden_glyph(kGlyph);
  mirror_glyph(kGlyph);
  flip_glyph(kGlyph);
  underline_glyph(kGlyph);
  EXPECT_EQ(g(0), 0x80);
  EXPECT_EQ(g(1), 0x01);
  EXPECT_EQ(g(2), 0x10);
  EXPECT_EQ(g(3), 0x20);
  EXPECT_EQ(g(23), 0x00);
}

// The hatch repeats every four rows, with the same byte across the whole row. It is applied after
// scaling, so at 2 x 2 the dense row is still 88h, single dots, and not dots doubled in width.
TEST_F(EnlargeTest, HatchesAreSingleDotsOverTheScaledPattern) {
  glyph(2, 2);
  enlarge_glyph(kPattern, kGlyph, 1, 1, kLargeLightHatch);
  const uint8_t light[4] = {0x80, 0x08, 0x20, 0x02};
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(p(2 * r), light[r % 4]) << r;
    EXPECT_EQ(p(2 * r + 1), light[r % 4]) << r;
  }
  glyph(2, 1);
  enlarge_glyph(kPattern, kGlyph, 2, 2, kLargeDenseHatch);
  const uint8_t dense[4] = {0x88, 0x22, 0x88, 0x22};
  for (int r = 0; r < 32; ++r) EXPECT_EQ(p(2 * r), dense[r % 4]) << r;
  glyph(1, 1, {0x01});
  enlarge_glyph(kPattern, kGlyph, 1, 1, kLargeLightHatch | kLargeDenseHatch);
  // Both hatches and the glyph's own dots are ORed together, so none of them erases another.
  EXPECT_EQ(p(0), 0x80 | 0x88 | 0x01);
  EXPECT_EQ(p(1), 0x08 | 0x22);
}

TEST(ReverseBits, Values) {
  EXPECT_EQ(reverse_bits8(0x01), 0x80);
  EXPECT_EQ(reverse_bits8(0xA0), 0x05);
  EXPECT_EQ(reverse_bits8(0xFF), 0xFF);
  EXPECT_EQ(reverse_bits16(0x0001), 0x8000);
  // Each byte is reversed and the two are swapped: 34h gives 2Ch in the high byte, 12h gives 48h
  // in the low one.
  EXPECT_EQ(reverse_bits16(0x1234), 0x2C48);
  EXPECT_EQ(reverse_bits16(0xF000), 0x000F);
}

}  // namespace
