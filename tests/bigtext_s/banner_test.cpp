// The screen banner in edition S: the edition line is a full-width space and
// "Ver 1.31" from x 400; the name and the month label as in every edition;
// the picture against golden PNGs for months 3 and 12.
#include "program/bigtext/banner.h"

#include <gtest/gtest.h>

#include "program/app/colours.h"
#include "program/app/stats.h"
#include "tests/bigtext/banner_checks.h"
#include "tests/bigtext/bigtext_fixture.h"

namespace {

using namespace bigtext_testing;

BannerLine edition_line() {
  std::vector<uint16_t> codes = {0x2121};  // the full-width space
  for (uint16_t c : one_byte_codes("Ver 1.31")) codes.push_back(c);
  return BannerLine{codes, 400, 80, 2};
}

class BannerSTest : public BigtextTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    BigtextTest::SetUp();
    banner_colour = 5;
  }
};

TEST_P(BannerSTest, PlaneHoldsTheThreeTexts) {
  const int month = GetParam();
  stats.month = static_cast<int16_t>(month);
  ASSERT_EQ(start_graphics_bios(), 0);
  EXPECT_EQ(draw_banner(), 0);
  expect_plane(expected_plane({name_line(), edition_line(), month_line(month)}, 5));
  EXPECT_EQ(large_text_cursor.x, month >= 10 ? 592 : 560);
  EXPECT_EQ(large_text_cursor.y, 300);

  // The edition line lies in x 400 to 559 (the space is blank: its text
  // starts at 432); below the name it alone is drawn.
  const Extent edition = plane_extent(84, 199);
  EXPECT_GE(edition.x1, 432);
  EXPECT_LE(edition.x2, 559);
  EXPECT_LE(edition.y2, 111);
  const Extent top = plane_extent(0, 199);
  EXPECT_GE(top.x1, 64);
  EXPECT_LE(top.x2, 575);

  expect_golden_png(std::string(TEST_SOURCE_DIR) + "/banner_s_" + std::to_string(month) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Months, BannerSTest, ::testing::Values(3, 12));

TEST_F(BigtextTest, EditionLinePutsFromX400) {
  start_recording();
  stats.month = 1;
  EXPECT_EQ(draw_banner(), 0);
  ASSERT_EQ(puts().size(), 8u + 9u + 3u);
  EXPECT_EQ(puts()[8].x, 400);
  EXPECT_EQ(puts()[8].width, 32);  // the full-width space, 16 x 16 at 2 x 2
  EXPECT_EQ(puts()[9].x, 432);
  EXPECT_EQ(puts()[16].x, 432 + 7 * 16);  // the last glyph ends at 559
  EXPECT_EQ(puts()[16].y, 80);
  EXPECT_EQ(large_text_cursor.x, 560);
}

}  // namespace
