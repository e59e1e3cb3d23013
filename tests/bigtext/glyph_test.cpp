// Character-generator access: Shift-JIS pairs to JIS X 0208 codes, and glyph
// reads into the glyph buffer of the work area.
#include "program/bigtext/glyph.h"

#include <gtest/gtest.h>

#include "pc98/cgrom.h"
#include "pc98/memory.h"
#include "tests/bigtext/bigtext_fixture.h"

namespace {

using bigtext_testing::BigtextTest;

struct Pair {
  uint16_t sjis, jis;
};

TEST(SjisPairToJis, KnownCharacters) {
  const Pair cases[] = {
      {0x8258, 0x2339},  // ９
      {0x82A0, 0x2422},  // あ
      {0x889F, 0x3021},  // 亜
      {0xE040, 0x5F21},
      {0xEFFC, 0x7E7E},
      {0x8140, 0x2121},  // the full-width space
      {0x8271, 0x2352},  // Ｒ
      {0x9FFC, 0x5E7E},  // last pair of the first lead range
  };
  for (const Pair& c : cases) EXPECT_EQ(sjis_pair_to_jis(c.sjis), c.jis) << std::hex << c.sjis;
}

TEST(SjisPairToJis, TrailByteEdges) {
  const Pair cases[] = {
      {0x817E, 0x215F},  // 7Eh stays: cell 5Fh
      {0x8180, 0x2160},  // 80h becomes 7Fh: cell 60h
      {0x819E, 0x217E},  // 9Eh becomes 9Dh, below 9Eh: cell 7Eh
      {0x819F, 0x2221},  // 9Fh becomes 9Eh: next row, cell 21h
      {0x8140, 0x2121},
      {0x81FC, 0x227E},
  };
  for (const Pair& c : cases) EXPECT_EQ(sjis_pair_to_jis(c.sjis), c.jis) << std::hex << c.sjis;
}

TEST(SjisPairToJis, PairsWithoutCodeGiveZero) {
  for (uint16_t code : {0xF040, 0xFC9F, 0x8040, 0xA040, 0xDF40, 0x0041, 0x813F, 0x817F, 0x81FD, 0x8100}) {
    EXPECT_EQ(sjis_pair_to_jis(code), 0) << std::hex << code;
  }
}

using FetchGlyphTest = BigtextTest;

TEST_F(FetchGlyphTest, FillsTheBufferThroughTheKeyboardBios) {
  ASSERT_EQ(start_graphics_bios(), 0);
  const pc98::FarPtr buffer = graphics_glyph_buffer();
  const pc98::FarPtr reference = pc98::far_ptr(0x3000, 0);
  const struct {
    uint16_t code;
    uint8_t height, width;
  } cases[] = {{0x8041, 2, 1}, {0x0041, 1, 1}, {0x2339, 2, 2}, {0x2921, 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    const uint32_t calls = pc98::interrupt_count(0x18);
    fetch_glyph(buffer, c.code);
    EXPECT_EQ(pc98::interrupt_count(0x18), calls + 1);
    EXPECT_EQ(pc98::last_interrupt_ax(0x18) >> 8, 0x14);
    EXPECT_EQ(pc98::peekb(buffer), c.height);
    EXPECT_EQ(pc98::peekb(far_add(buffer, 1)), c.width);
    pc98::cgrom_read_glyph(c.code, reference);
    for (uint16_t i = 0; i < 2 + c.height * 8 * c.width; ++i)
      EXPECT_EQ(pc98::peekb(far_add(buffer, i)), pc98::peekb(far_add(reference, i))) << i;
  }
}

}  // namespace
