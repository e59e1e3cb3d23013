// The screen banner in edition P: its three texts where they belong, the
// Shinonome glyphs enlarged dot for dot, the cursor behind the month label,
// and the picture against golden PNGs for months 3 and 12.
#include "program/bigtext/banner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/screen_words.h"
#include "program/app/colours.h"
#include "program/app/stats.h"
#include "tests/bigtext/banner_checks.h"
#include "tests/bigtext/bigtext_fixture.h"

namespace {

using namespace bigtext_testing;

// UTF-8 whatever the file's literals are compiled to (Shift-JIS here).
std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

BannerLine edition_line() { return BannerLine{one_byte_codes("PIKO-3,4,5 Ver 1.31"), 280, 80, 2}; }

class BannerTest : public BigtextTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    BigtextTest::SetUp();
    banner_colour = 6;
  }
};

TEST_P(BannerTest, PlaneHoldsTheThreeTexts) {
  const int month = GetParam();
  stats.month = static_cast<int16_t>(month);
  ASSERT_EQ(start_graphics_bios(), 0);
  EXPECT_EQ(draw_banner(), 0);
  expect_plane(expected_plane({name_line(), edition_line(), month_line(month)}, 6));
  EXPECT_EQ(large_text_cursor.x, month >= 10 ? 592 : 560);
  EXPECT_EQ(large_text_cursor.y, 300);

  // The extents: the name and the edition line, then the label.
  const Extent top = plane_extent(0, 199);
  EXPECT_GE(top.x1, 64);
  EXPECT_LE(top.x2, 583);
  EXPECT_GE(top.y1, 20);
  EXPECT_LE(top.y2, 111);
  const Extent label = plane_extent(200, 399);
  EXPECT_GE(label.x1, 400);
  EXPECT_LE(label.x2, month >= 10 ? 591 : 559);
  EXPECT_GT(label.x2, month >= 10 ? 559 : 495);  // 号 reaches into its last cell
  EXPECT_GE(label.y1, 300);
  EXPECT_LE(label.y2, 363);

  expect_golden_png(std::string(TEST_SOURCE_DIR) + "/banner_p_" + std::to_string(month) + ".png");
}

// What a screen reader, the clipboard and the lines display read of the
// banner: its large text, each character in the cell of its middle (25
// rows of 16 dots), the rest of each row blank.
TEST_P(BannerTest, ItsWordsAreTheThreeTexts) {
  const int month = GetParam();
  stats.month = static_cast<int16_t>(month);
  ASSERT_EQ(start_graphics_bios(), 0);
  ASSERT_EQ(draw_banner(), 0);
  const std::vector<std::string> lines = host::screen_word_lines();
  ASSERT_EQ(lines.size(), 25u);
  // The name at 4 x 4 from (64, 20): a full-width glyph every 64 dots,
  // each in the cell holding x + 16 on row (20 + 32) / 16.
  EXPECT_EQ(lines[3], std::string(10, ' ') + utf8(u8"Ｒ      Ｕ      Ｋ      Ｏ      Ｓ      Ａ      ９      ８"));
  // Edition P's line at 2 x 2 from (280, 80): a one-byte glyph every 16 dots.
  EXPECT_EQ(lines[6], std::string(36, ' ') + "P I K O - 3 , 4 , 5   V e r   1 . 3 1");
  // The issue at 4 x 4 from (400, 300): the digits 32 dots each, 月 and 号 64.
  EXPECT_EQ(lines[20], std::string(52, ' ') + (month >= 10 ? utf8(u8"1   2   月      号") : utf8(u8"3   月      号")));
  for (int row : {0, 1, 2, 4, 5, 7, 19, 21, 24}) EXPECT_EQ(lines[static_cast<size_t>(row)], "") << row;
}

INSTANTIATE_TEST_SUITE_P(Months, BannerTest, ::testing::Values(3, 12));

TEST_F(BigtextTest, BannerPutsInOrderWithExplicitPositions) {
  start_recording();
  large_text_cursor = LargeTextCursor{-7, 333};
  stats.month = 12;
  banner_colour = 5;
  EXPECT_EQ(draw_banner(), 0);
  ASSERT_EQ(puts().size(), 8u + 19u + 4u);
  EXPECT_EQ(puts()[0].x, 64);
  EXPECT_EQ(puts()[0].y, 20);
  EXPECT_EQ(puts()[8].x, 280);
  EXPECT_EQ(puts()[8].y, 80);
  EXPECT_EQ(puts()[26].x, 280 + 18 * 16);  // the last of 19 glyphs, ending at 583
  const int label_x[4] = {400, 432, 464, 528};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(puts()[27 + i].x, label_x[i]);
    EXPECT_EQ(puts()[27 + i].y, 300);
  }
  for (const PutRecord& p : puts()) {
    EXPECT_EQ(p.colour, 5);
    EXPECT_EQ(p.background, 0);
    EXPECT_EQ(p.mode, 0);
  }
  EXPECT_TRUE(scrolls().empty());
}

TEST_F(BigtextTest, BannerReturnsTheStatusOfTheMonthLabel) {
  start_recording();
  stats.month = 1;
  recorder().fail_put = 8;  // the edition line's first glyph fails: not looked at
  EXPECT_EQ(draw_banner(), 0);
  recorder() = Recorder{};
  recorder().fail_put = 8 + 19 + 1;  // 月 of the label
  EXPECT_EQ(draw_banner(), 5);
}

TEST_F(BigtextTest, BannerLabelHoldsAnySixteenBitMonth) {
  start_recording();
  stats.month = -32768;
  draw_banner();
  // "-32768" then 月 and 号; the line breaks where the screen ends.
  EXPECT_EQ(puts().size(), 8u + 19u + 8u);
  EXPECT_EQ(puts()[27].x, 400);
}

}  // namespace
