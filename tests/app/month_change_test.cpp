// The month change: the prompt box and its two-character entry, refused
// entries asked again in a new box, the cleared day arrays, the new month's
// sequence and the end with status 1, also for a month without data.
#include "program/app/month_change.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/app/aggregation.h"
#include "program/app/main_menu.h"
#include "pc98/libc.h"
#include "pc98/libc_host.h"
#include "tests/app/screens_fixture.h"
#include "program/textui/gbios.h"
#include "tests/support/transcript.h"

namespace {

using log_fixture::record;
using screens_testing::ScreensTest;
namespace key = pc98::key;
namespace libc = pc98::libc;

const char kNoData[] = "\x1b[31mその月のファイルはありません！\x1b[0m\n";

// Fees and connections of November to March (edition P: 20 yen a minute).
const std::string kLog = record("11", "03", "09", "00:05:00", 70) +  // 6 min, 5 charged
                         record("12", "24", "09", "00:03:00", 30) +  // 4 min, 3 charged
                         record("12", "25", "13", "00:10:40", 50) +  // 11 min, 11 charged
                         record("01", "02", "10", "00:01:00", 20) +  // 2 min, 1 charged
                         record("03", "10", "08", "00:12:45", 40);   // 13 min, 13 charged

class MonthChange : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    log_fixture::open_log(kLog);
    stats = MonthlyStats{};
    stats.month = 3;
    stats.today_month = 3;
    stats.today_day = 10;
    aggregate_month();
    vectors_before_ = graphics_vectors();
    // As the first main menu leaves things when it runs the entry.
    ASSERT_EQ(start_graphics_bios(), 0);
    ASSERT_EQ(open_main_frame(), 0);
  }
  // Runs the change; the status the program ended with.
  int run_change() {
    return testing_support::run_to_end([] { change_month(); });
  }
  // At the next wait: a prompt box on top of the stack, newer than the last one.
  void expect_new_prompt() {
    keys.at_next_wait([this] {
      TextWindow* box = window_stack_top();
      EXPECT_NE(box, last_box_);
      last_box_ = box;
      EXPECT_EQ(box->left, 27);
      EXPECT_EQ(box->top, 12);
      EXPECT_EQ(box->right, 51);
      EXPECT_EQ(box->bottom, 14);
      EXPECT_EQ(read_cell_code(12, 27), 0x9C);
      EXPECT_EQ(read_cell_attr(12, 27), 6 << 5 | kAttrVisible);
      EXPECT_EQ(read_cell_code(13, 28),
                two_cell_code(static_cast<uint8_t>("何"[0]), static_cast<uint8_t>("何"[1])));
      for (int c = 48; c <= 50; ++c) EXPECT_EQ(read_cell_code(13, c), kBlankCode);  // the empty field
      ++prompts_;
    });
  }

  std::vector<uint32_t> vectors_before_;
  TextWindow* last_box_ = nullptr;
  int prompts_ = 0;
};

TEST_F(MonthChange, RefusedEntriesAskAgainThenTheNewMonthRuns) {
  // What the first month left in the day arrays must all go.
  stats.daily_fee[31] = 999;
  stats.prev_daily_charge[1] = 77;
  for (const char* refused : {"13", "", "ab", "0"}) {
    expect_new_prompt();
    type_chars(refused);
    keys.type(key::kReturn);
  }
  expect_new_prompt();
  type_chars("123");  // the third character does not fit
  keys.at_next_wait([] {
    EXPECT_EQ(read_cell_code(13, 48), '1');
    EXPECT_EQ(read_cell_code(13, 49), '2');
    EXPECT_EQ(read_cell_code(13, 50), kBlankCode);
  });
  keys.type(key::kReturn);
  bool in_new_menu = false;
  keys.at_next_wait([&] {
    in_new_menu = true;
    EXPECT_EQ(stats.month, 12);
    EXPECT_EQ(stats.prev_month, 11);
    EXPECT_EQ(stats.today_month, 3);
    EXPECT_EQ(stats.today_day, 10);
    EXPECT_EQ(stats.current.phone_fee, 80);
    EXPECT_EQ(stats.previous.phone_fee, 70);
    for (int d = 1; d <= 31; ++d) {
      EXPECT_EQ(stats.daily_fee[d], d == 24 ? 30 : d == 25 ? 50 : 0) << d;
      EXPECT_EQ(stats.daily_charge[d], d == 24 ? 60 : d == 25 ? 220 : 0) << d;
      EXPECT_EQ(stats.prev_daily_fee[d], d == 3 ? 70 : 0) << d;
      EXPECT_EQ(stats.prev_daily_charge[d], d == 3 ? 100 : 0) << d;
    }
    EXPECT_EQ(read_cell_code(8, 24), '1');  // the new menu
    EXPECT_TRUE(graphics_bios_started());
  });
  keys.type(key::kEsc);
  EXPECT_EQ(run_change(), 1);
  EXPECT_TRUE(in_new_menu);
  EXPECT_EQ(prompts_, 5);
  EXPECT_FALSE(graphics_bios_started());
  EXPECT_EQ(graphics_vectors(), vectors_before_);
  EXPECT_EQ(testing_support::transcript(), "\x1b[2J");  // the screen cleared once, after the entry
}

TEST_F(MonthChange, JanuaryFollowsDecember) {
  type_chars(" 1");
  keys.type(key::kReturn);
  keys.at_next_wait([] {
    EXPECT_EQ(stats.month, 1);
    EXPECT_EQ(stats.prev_month, 12);
    EXPECT_EQ(stats.current.phone_fee, 20);
    EXPECT_EQ(stats.previous.phone_fee, 80);
    EXPECT_EQ(stats.daily_fee[10], 0);
  });
  keys.type(pc98::key_code_for_char('0'));
  keys.type(key::kReturn);  // the last entry ends the new menu
  EXPECT_EQ(run_change(), 1);
  EXPECT_EQ(keys.waits(), 5);
}

TEST_F(MonthChange, MonthWithoutDataStopsTheGraphicsBiosAndEnds) {
  type_chars("7");
  keys.type(key::kReturn);
  EXPECT_EQ(run_change(), 1);
  EXPECT_EQ(testing_support::transcript(), std::string("\x1b[2J") + kNoData);
  EXPECT_FALSE(graphics_bios_started());
  EXPECT_EQ(graphics_vectors(), vectors_before_);
}

TEST_F(MonthChange, WithoutMemoryForThePromptItReturns1) {
  libc::set_malloc_failure_after(0);
  int returned = -1;
  EXPECT_EQ(testing_support::run_to_end([&] { returned = change_month(); }), -1);
  libc::set_malloc_failure_after(-1);
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(keys.waits(), 0);
  EXPECT_EQ(stats.month, 3);
}

// From the menu: entry 9 moves the highlight only; return starts the change,
// and leaving the new menu by escape ends the program with status 1.
TEST_F(MonthChange, FromTheMainMenu) {
  close_main_frame();
  keys.type(pc98::key_code_for_char('9'));
  keys.at_next_wait([] { EXPECT_EQ(read_cell_attr(13, 24) & kAttrReverse, kAttrReverse); });
  keys.type(key::kReturn);
  expect_new_prompt();
  type_chars("12");
  keys.type(key::kReturn);
  keys.type(key::kEsc);
  EXPECT_EQ(testing_support::run_to_end([] { run_main_menu(); }), 1);
  EXPECT_EQ(prompts_, 1);
  EXPECT_EQ(stats.month, 12);
  EXPECT_FALSE(graphics_bios_started());
}

}  // namespace
