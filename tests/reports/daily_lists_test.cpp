// The per-day lists of fees and charges, byte for byte.
#include "program/reports/daily_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "program/app/stats.h"
#include "pc98/libc.h"
#include "pc98/machine.h"
#include "tests/support/transcript.h"

namespace {

class DailyLists : public ::testing::Test {
 protected:
  testing_support::TranscriptCapture transcript_capture_;  // what the program printed
  void SetUp() override {
    pc98::machine_reset();
    stats = MonthlyStats{};
    stats.month = 4;  // a 30-day month is still listed to day 31
  }
};

TEST_F(DailyLists, Fees) {
  stats.daily_fee[1] = 10;
  stats.daily_fee[2] = 250;
  stats.daily_fee[3] = -536;  // a day sum that wrapped
  stats.daily_fee[5] = 1000;
  stats.daily_fee[28] = 9999;
  stats.daily_fee[29] = 12345;  // five digits widen the entry
  stats.daily_fee[31] = 7;
  stats.daily_charge[4] = 500;  // the other list's amounts are not shown
  stats.prev_daily_fee[6] = 600;

  print_daily_fees_body();

  const std::string expected =
      "NIFTY-Serve 通話料金・課金表示　RUKOSA98 Ver1.31\n"
      "\n 4月の電話料金は\n\n\n"
      " 1日の料金は  10円   2日の料金は 250円   3日の料金は-536円   4日の料金は   0円\n\n"
      " 5日の料金は1000円   6日の料金は   0円   7日の料金は   0円   8日の料金は   0円\n\n"
      " 9日の料金は   0円  10日の料金は   0円  11日の料金は   0円  12日の料金は   0円\n\n"
      "13日の料金は   0円  14日の料金は   0円  15日の料金は   0円  16日の料金は   0円\n\n"
      "17日の料金は   0円  18日の料金は   0円  19日の料金は   0円  20日の料金は   0円\n\n"
      "21日の料金は   0円  22日の料金は   0円  23日の料金は   0円  24日の料金は   0円\n\n"
      "25日の料金は   0円  26日の料金は   0円  27日の料金は   0円  28日の料金は9999円\n\n"
      "29日の料金は12345円  30日の料金は   0円  31日の料金は   7円\n\n";
  const std::string& printed = testing_support::transcript();
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 21);
}

TEST_F(DailyLists, Charges) {
  stats.month = 12;
  stats.daily_charge[1] = 20;
  stats.daily_charge[16] = 1240;
  stats.daily_charge[30] = 40;
  stats.daily_fee[2] = 300;  // the other list's amounts are not shown
  stats.prev_daily_charge[3] = 60;

  print_daily_charges_body();

  const std::string expected =
      "NIFTY-Serve 通話料金・課金表示　RUKOSA98 Ver1.31\n"
      "\n 12月の課金は\n\n\n"
      " 1日の課金は  20円   2日の課金は   0円   3日の課金は   0円   4日の課金は   0円\n\n"
      " 5日の課金は   0円   6日の課金は   0円   7日の課金は   0円   8日の課金は   0円\n\n"
      " 9日の課金は   0円  10日の課金は   0円  11日の課金は   0円  12日の課金は   0円\n\n"
      "13日の課金は   0円  14日の課金は   0円  15日の課金は   0円  16日の課金は1240円\n\n"
      "17日の課金は   0円  18日の課金は   0円  19日の課金は   0円  20日の課金は   0円\n\n"
      "21日の課金は   0円  22日の課金は   0円  23日の課金は   0円  24日の課金は   0円\n\n"
      "25日の課金は   0円  26日の課金は   0円  27日の課金は   0円  28日の課金は   0円\n\n"
      "29日の課金は   0円  30日の課金は  40円  31日の課金は   0円\n\n";
  const std::string& printed = testing_support::transcript();
  EXPECT_EQ(printed, expected);
  // A four-day line of four-digit amounts is 78 columns: one byte a column.
  const size_t start = printed.find(" 5日");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(printed.find('\n', start) - start, 78u);
}

}  // namespace
