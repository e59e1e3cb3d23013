// The summary body, day averages and difference signs, byte for byte.
#include "program/reports/summary_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "program/app/stats.h"
#include "pc98/libc.h"
#include "pc98/machine.h"
#include "tests/support/transcript.h"

namespace {

class SummaryReport : public ::testing::Test {
 protected:
  testing_support::TranscriptCapture transcript_capture_;  // what the program printed
  void SetUp() override {
    pc98::machine_reset();
    stats = MonthlyStats{};
  }
};

TEST_F(SummaryReport, DayAverage) {
  struct Case { int16_t today_month, today_day; int32_t total; int16_t expected; };
  const Case cases[] = {
      {4, 1, 62, 2},          // another month: 31 days
      {4, 1, 61, 1},          // truncated
      {4, 1, 0, 1},           // 0 shows as 1
      {4, 1, 30, 1},
      {4, 1, -31, -1},        // a negative average stays
      {4, 1, -30, 1},         // -0.97 truncates toward zero to 0, shown as 1
      {4, 1, 1240000, -25536}, // 40000 kept as its low 16 bits
      {3, 10, 1000, 100},     // the 10th of the current month
      {3, 1, 5, 5},           // the 1st: the average is the total
      {3, 1, 0, 1},
  };
  for (const Case& c : cases) {
    stats.month = 3;
    stats.today_month = c.today_month;
    stats.today_day = c.today_day;
    EXPECT_EQ(day_average(c.total), c.expected) << c.total << " on day " << c.today_day;
  }
}

TEST_F(SummaryReport, DifferenceSign) {
  const std::pair<int32_t, const char*> cases[] = {
      {5, "+"}, {1, "+"}, {2147483647, "+"}, {0, ""}, {-1, ""}, {-2147483647 - 1, ""}};
  for (const auto& [difference, sign] : cases) {
    pc98::machine_reset();
    print_difference_sign(difference);
    EXPECT_EQ(testing_support::transcript(), sign) << difference;
  }
}

TEST_F(SummaryReport, WithTheMonthBefore) {
  // The 10th of March, the current month: the day count is 10.
  stats.month = 3;
  stats.prev_month = 2;
  stats.today_month = 3;
  stats.today_day = 10;
  stats.current = {1000, 95, 1900, 12, 5};
  stats.previous = {2500, 600, 1900, 60, 2};
  stats.no_prev_charge = 0;
  const MonthlyStats before = stats;

  print_summary_body();

  const std::string expected =
      "\n\n　NIFTY-Serve 通話料金・課金表示　RUKOSA98 Ver1.31\n"
      "\n　3月の通信内容は、\n"
      // fee: average 100, projection 3100, 124% of 2500
      "\n　通話料金は1000円"
      "\x1b[31m(;_;)オーバーしちゃうよぉ(124%・3100)\n\x1b[0m"
      "　平均通話料金は100円\n"
      "\x1b[36m　先月比通話代　-1500円（先月2500円）\x1b[0m\n"
      // minutes: average 9, projection 279, 46% of 600
      "\n　通話時間は95分"
      "\x1b[33m＼(^_^)／先月の半分以下のペース！(46%・279)\n\x1b[0m"
      "　平均通話時間は9分\n"
      "\x1b[36m　先月比通話時間　-505分（先月600分）\x1b[0m\n"
      // charge: average 190, projection 5890, 310% of 1900; no change
      "\n　NIFTY-Serveの課金は1900円"
      "\x1b[31m(T^T)(T^T)先月の倍のペースだぁ！！(310%・5890)\n\x1b[0m"
      "　平均課金は190円\n"
      "\x1b[36m　先月比課金　0円（先月1900円）\x1b[0m\n"
      "\n"
      // logins: average 1, projection 31, 51% of 60
      "\n　ログイン回数12回"
      "\x1b[32m(^^)いいペース(51%・31)\n\x1b[0m"
      "　平均回数は1回\n"
      "\x1b[36m　先月比回数　-48回（先月60回）\x1b[0m\n"
      "\n"
      // early logins: 5 of 12 is 41%; rate 50, base 6, ratio 833, expected 15
      "　早朝ログイン回数は5回、全体の41%\n"
      "\x1b[36m　先月比早朝ログイン回数　+3回（先月2回）"
      "\x1b[33m＼(^_^)／やったー！(15回)\n\x1b[0m";
  const std::string& printed = testing_support::transcript();
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 25);
  // The report changes nothing in the statistics.
  EXPECT_EQ(std::memcmp(&before, &stats, offsetof(MonthlyStats, no_prev_charge) + 1), 0);
}

TEST_F(SummaryReport, WithoutTheMonthBefore) {
  // February seen in March: 31 days. The month before's figures are not shown.
  stats.month = 2;
  stats.prev_month = 1;
  stats.today_month = 3;
  stats.today_day = 1;
  stats.current = {31000, 70000, 800, 0, 0};
  stats.previous = {900, 90, 0, 9, 3};
  stats.no_prev_charge = 1;

  print_summary_body();

  const std::string expected =
      "\n\n　NIFTY-Serve 通話料金・課金表示　RUKOSA98 Ver1.31\n"
      "\n　2月の通信内容は、\n"
      "\n　通話料金は31000円\n"
      "　平均通話料金は1000円\n"
      "\n　通話時間は70000分\n"  // 32768 or more shows in full
      "　平均通話時間は2258分\n"
      "\n　NIFTY-Serveの課金は800円\n"
      "　平均課金は25円\n"
      "\n　ログイン回数0回\n"
      "　平均回数は1回\n"
      "　早朝ログイン回数は0回、全体の0%\n";  // no logins: the share is 0
  EXPECT_EQ(testing_support::transcript(), expected);
}

TEST_F(SummaryReport, EarlyShareTruncatesAndZeroDifferenceHasNoSign) {
  stats.month = 5;
  stats.today_month = 6;
  stats.current = {100, 10, 200, 3, 2};
  stats.previous = {100, 10, 200, 3, 2};
  print_summary_body();
  const std::string& printed = testing_support::transcript();
  EXPECT_NE(printed.find("　早朝ログイン回数は2回、全体の66%\n"
                         "\x1b[36m　先月比早朝ログイン回数　0回（先月2回）\x1b["),
            std::string::npos);
}

}  // namespace
