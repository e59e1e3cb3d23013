// The character generator's glyphs read from its ROM image: the same glyph
// whatever was read before it, and a glyph kept where it was read.
#include "pc98/font.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Glyph codes from each table: 8 x 8, 8 x 16, one-cell rows, JIS rows from
// the first to the last; then the blank ones (the ideographic space, codes
// the font lacks).
const std::vector<uint16_t> kCodes = {0x0041, 0x00A6, 0x0095, 0x8041, 0x80B1, 0x80F1, 0x8095,
                                      0x2941, 0x2A31, 0x2B24, 0x2B3C, 0x2122, 0x2330, 0x2422,
                                      0x376E, 0x3966, 0x4F53, 0x5021, 0x7421, 0x2121, 0x7E7E,
                                      0x2D21};
constexpr size_t kBlanks = 3;

std::vector<uint8_t> rows_of(uint16_t code) {
  const pc98::GlyphRows g = pc98::font_glyph(code);
  return std::vector<uint8_t>(g.rows, g.rows + g.height_units * 8 * g.width_bytes);
}

TEST(FontGlyphs, AGlyphIsTheSameWhateverWasReadBefore) {
  std::vector<std::vector<uint8_t>> forward;
  for (uint16_t code : kCodes) forward.push_back(rows_of(code));
  for (size_t i = kCodes.size(); i-- > 0;) {
    SCOPED_TRACE(testing::Message() << std::hex << kCodes[i]);
    EXPECT_EQ(rows_of(kCodes[i]), forward[i]);
  }
  for (size_t i = 0; i < kCodes.size(); ++i) {
    int dots = 0;
    for (uint8_t b : forward[i]) dots += __builtin_popcount(b);
    if (i + kBlanks < kCodes.size()) {
      EXPECT_GT(dots, 0) << std::hex << kCodes[i];
    } else {
      EXPECT_EQ(dots, 0) << std::hex << kCodes[i];
    }
  }
}

TEST(FontGlyphs, ABuiltGlyphStaysWhereItWasBuilt) {
  const uint8_t* first = pc98::font_glyph(0x376E).rows;
  const std::vector<uint8_t> rows = rows_of(0x376E);
  for (uint16_t code : kCodes) pc98::font_glyph(code);
  EXPECT_EQ(pc98::font_glyph(0x376E).rows, first);
  EXPECT_EQ(rows_of(0x376E), rows);
}

}  // namespace
