// The day count and the pace and early-login verdicts, as printed.
#include "program/reports/verdicts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "program/app/stats.h"
#include "pc98/libc.h"
#include "pc98/machine.h"
#include "tests/support/transcript.h"

namespace {

class Verdicts : public ::testing::Test {
 protected:
  testing_support::TranscriptCapture transcript_capture_;  // what the program printed
  void SetUp() override {
    pc98::machine_reset();
    stats = MonthlyStats{};
  }
  // Selects month 3 with today on the given day of March (day count = day),
  // or, with day 0, today in April (day count 31).
  static void set_day_count(int16_t day) {
    stats.month = 3;
    stats.today_month = day == 0 ? 4 : 3;
    stats.today_day = day == 0 ? 15 : day;
  }
};

TEST_F(Verdicts, DayCountIsTodayOnlyInTheCurrentMonth) {
  struct Case { int16_t month, today_month, today_day, expected; };
  const Case cases[] = {
      {3, 3, 10, 10}, {3, 3, 1, 1}, {12, 12, 31, 31},
      {2, 3, 15, 31},  // February still counts 31 days
      {3, 4, 1, 31},   {1, 12, 20, 31},
  };
  for (const Case& c : cases) {
    stats.month = c.month;
    stats.today_month = c.today_month;
    stats.today_day = c.today_day;
    EXPECT_EQ(day_count(), c.expected) << c.month << " " << c.today_month << " " << c.today_day;
  }
}

// The five pace messages, with the pace percentage and the projection.
const char* const pace_messages[] = {
    "\x1b[33m＼(^_^)／先月の半分以下のペース！(%ld%%・%ld)\n\x1b[0m",
    "\x1b[32m(^^)いいペース(%ld%%・%ld)\n\x1b[0m",
    "\x1b[35m(^^;)先月と同じペース(%ld%%・%ld)\n\x1b[0m",
    "\x1b[31m(;_;)オーバーしちゃうよぉ(%ld%%・%ld)\n\x1b[0m",
    "\x1b[31m(T^T)(T^T)先月の倍のペースだぁ！！(%ld%%・%ld)\n\x1b[0m",
};

std::string pace_text(int row, long pace, long projection) {
  char text[200];
  std::snprintf(text, sizeof text, pace_messages[row], pace, projection);
  return text;
}

TEST_F(Verdicts, PaceMessageByPercentage) {
  struct Case { int32_t projection, previous; int row; long pace; };
  const Case cases[] = {
      {3100, 2500, 3, 124},  // 310000 / 2500
      {310, 0, 4, 31000},    // a month before of 0 divides by 1
      {50, 100, 0, 50},     {51, 100, 1, 51},   {79, 100, 1, 79},
      {80, 100, 2, 80},     {100, 100, 2, 100}, {101, 100, 3, 101},
      {199, 100, 3, 199},   {200, 100, 4, 200},
      {1, 3, 0, 33},         // 100 / 3: multiplied before it is divided
      {2, 3, 1, 66},
      {-100, 100, 0, -100},  // negative figures take the first row
      {100, -100, 0, -100},
      {0, 0, 0, 0},
      {30000000, 1, 0, -1294967296},  // 3000000000 wraps at 32 bits
  };
  for (const Case& c : cases) {
    pc98::machine_reset();
    print_pace_verdict(c.projection, c.previous);
    EXPECT_EQ(testing_support::transcript(), pace_text(c.row, c.pace, c.projection))
        << c.projection << " against " << c.previous;
  }
}

// The five early-login messages, with the expected month count.
const char* const early_messages[] = {
    "\x1b[31m(T^T)頑張って早く起きよう！(%ld回)\n\x1b[0m",
    "\x1b[0m(^^;)もっと早朝ログインしよう！(%ld回)\n\x1b[0m",
    "\x1b[35m(^^)いいぞ！(%ld回)\n\x1b[0m",
    "\x1b[32m(^_^)すごい！(%ld回)\n\x1b[0m",
    "\x1b[33m＼(^_^)／やったー！(%ld回)\n\x1b[0m",
};

std::string early_text(int row, long expected) {
  char text[200];
  std::snprintf(text, sizeof text, early_messages[row], expected);
  return text;
}

TEST_F(Verdicts, EarlyLoginMessageByRatio) {
  // day: the day count (0 for 31 days); rate = early x 100 / days,
  // base = previous x 100 / 31, ratio = rate x 100 / base, expected = rate x 31 / 100.
  struct Case { int16_t day; int32_t early, previous; int row; long expected; };
  const Case cases[] = {
      {10, 5, 20, 1, 15},  // rate 50, base 64, ratio 78
      {10, 0, 20, 0, 0},   // no early login: ratio 0
      {0, 15, 31, 0, 14},  // rate 48, base 100, ratio 48
      {0, 16, 31, 1, 15},  // rate 51, ratio 51
      {10, 5, 31, 1, 15},  // ratio exactly 50
      {0, 30, 31, 1, 29},  // rate 96, ratio 96
      {10, 10, 31, 2, 31}, // ratio exactly 100
      {10, 20, 31, 3, 62}, // ratio exactly 200
      {10, 30, 31, 4, 93}, // ratio exactly 300
      {0, 1, 0, 2, 0},     // previous 0 counts as 1: base 3, rate 3, ratio 100
      {1, 5, 2, 4, 155},   // rate 500, base 6, ratio 8333
  };
  for (const Case& c : cases) {
    pc98::machine_reset();
    set_day_count(c.day);
    print_early_login_verdict(c.early, c.previous);
    EXPECT_EQ(testing_support::transcript(), early_text(c.row, c.expected))
        << "day " << c.day << ", " << c.early << " against " << c.previous;
  }
}

TEST_F(Verdicts, HugeCountsNeverDivideByZero) {
  // 42949673 x 100 wraps to 4, so the base is 0; the verdict still prints.
  set_day_count(0);
  print_early_login_verdict(31, 42949673);
  EXPECT_FALSE(testing_support::transcript().empty());
}

}  // namespace
