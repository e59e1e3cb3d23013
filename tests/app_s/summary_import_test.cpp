// Reading the summary file: a file for the selected month adds its ten
// totals; any other file, or none, adds nothing.
#include "program/app/summary_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "program/app/stats.h"
#include "program/editions/edition.h"
#include "pc98/machine.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool same_totals(const MonthTotals& a, const MonthTotals& b) {
  return a.phone_fee == b.phone_fee && a.connect_minutes == b.connect_minutes &&
         a.connect_charge == b.connect_charge && a.logins == b.logins &&
         a.early_logins == b.early_logins;
}

// Runs each test in a fresh current directory, with March's figures as the
// aggregation left them.
class SummaryImport : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    fs::current_path(dir_);
    pc98::machine_reset();

    stats = MonthlyStats{};
    stats.month = 3;
    stats.prev_month = 2;
    stats.today_month = 3;
    stats.today_day = 20;
    stats.current = {1000, 50, 400, 5, 2};
    stats.previous = {0, 0, 0, 0, 0};
    stats.no_prev_charge = 1;
    for (int d = 1; d <= 31; ++d) {
      stats.daily_fee[d] = static_cast<int16_t>(d);
      stats.daily_charge[d] = static_cast<int16_t>(8 * d);
    }
    before_ = stats;
  }
  void TearDown() override {
    fs::current_path(old_dir_);
  }
  // Nothing at all was added.
  void expect_unchanged() const {
    EXPECT_TRUE(same_totals(stats.current, before_.current));
    EXPECT_TRUE(same_totals(stats.previous, before_.previous));
  }
  // The per-day arrays, the months and the flag are the aggregation's.
  void expect_only_totals_changed() const {
    EXPECT_EQ(stats.month, before_.month);
    EXPECT_EQ(stats.no_prev_charge, before_.no_prev_charge);
    const size_t from = offsetof(MonthlyStats, daily_fee);
    const size_t to = offsetof(MonthlyStats, no_prev_charge);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&stats) + from,
                          reinterpret_cast<const char*>(&before_) + from, to - from),
              0);
  }

  test_support::ScratchDir scratch_{"rukosa_import"};
  const fs::path dir_ = scratch_.path();
  fs::path old_dir_;
  MonthlyStats before_{};
};

TEST_F(SummaryImport, IsTheEditionStep) { EXPECT_EQ(edition.summary_step, &import_summary); }

TEST_F(SummaryImport, AFileForTheMonthAddsItsTotals) {
  write_bytes(dir_ / "rukosa.dat",
              "3\t月\r\n"
              "40000\t今月の電話料金\r\n"
              "100\t　　　通話時間\r\n"
              "800\t　　　課金\r\n"
              "6\t　　　ログイン回数\r\n"
              "1\t　　　早朝ログイン回数\r\n"
              "2147483647\t先月の電話料金\r\n"
              "300\t　　　通話時間\r\n"
              "2400\t　　　課金\r\n"
              "12\t　　　ログイン回数\r\n"
              "-3\t　　　早朝ログイン回数\r\n");
  import_summary();
  EXPECT_TRUE(same_totals(stats.current, MonthTotals{41000, 150, 1200, 11, 3}));
  EXPECT_TRUE(same_totals(stats.previous, MonthTotals{2147483647, 300, 2400, 12, -3}));
  // The charge of the month before now shows, but the flag stays as the
  // aggregation set it; the per-day amounts are the log's.
  expect_only_totals_changed();
}

TEST_F(SummaryImport, NumbersAreReadAsEverywhereElse) {
  stats.current.phone_fee = 2147483647;
  write_bytes(dir_ / "rukosa.dat",
              " \t3 months\n"       // blanks and tabs before the number; LF alone
              "1\n"                 // 2147483647 + 1 wraps
              "\t+20\tsigned\n"
              "-5x\n"
              "label only\n"        // no digits: 0
              "  7\n"
              "99999999999\n");     // too large for 32 bits: wraps as the conversion does
  import_summary();
  EXPECT_TRUE(same_totals(stats.current, MonthTotals{-2147483647 - 1, 70, 395, 5, 9}));
  // 99999999999 is 23 x 2^32 + 1215752191; the missing lines 8 to 11 add 0.
  EXPECT_TRUE(same_totals(stats.previous, MonthTotals{1215752191, 0, 0, 0, 0}));
}

TEST_F(SummaryImport, MissingLinesAddNothing) {
  write_bytes(dir_ / "rukosa.dat", "3\r\n10\r\n20");  // the last line has no line end
  import_summary();
  EXPECT_TRUE(same_totals(stats.current, MonthTotals{1010, 70, 400, 5, 2}));
  EXPECT_TRUE(same_totals(stats.previous, MonthTotals{0, 0, 0, 0, 0}));
}

TEST_F(SummaryImport, OtherFilesAddNothing) {
  const char* const files[] = {
      "4\t月\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n",  // another month
      "\r\n3\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n",       // no number first
      "65539\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n",   // only the whole number counts
      "",                                                                 // empty
  };
  for (const char* file : files) {
    write_bytes(dir_ / "rukosa.dat", file);
    import_summary();
    expect_unchanged();
  }
  fs::remove(dir_ / "rukosa.dat");
  import_summary();  // no file at all
  expect_unchanged();
}

TEST_F(SummaryImport, ALineTooLongForTheBufferIsStillOneLine) {
  // Only its first 255 characters are read; the next line is line 3.
  write_bytes(dir_ / "rukosa.dat", "3\r\n5" + std::string(400, '9') + "\r\n7\r\n");
  import_summary();
  EXPECT_EQ(stats.current.connect_minutes, 57);
  EXPECT_EQ(stats.current.connect_charge, 400);
}

TEST_F(SummaryImport, EachAggregationAddsTheFileOnce) {
  write_bytes(dir_ / "rukosa.dat", "3\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
  import_summary();
  EXPECT_TRUE(same_totals(stats.current, MonthTotals{1001, 52, 403, 9, 7}));
  EXPECT_TRUE(same_totals(stats.previous, MonthTotals{6, 7, 8, 9, 10}));
  // After a change to April the same file is for another month.
  stats.month = 4;
  stats.current = {};
  stats.previous = {};
  import_summary();
  EXPECT_TRUE(same_totals(stats.current, MonthTotals{}));
  EXPECT_TRUE(same_totals(stats.previous, MonthTotals{}));
}

TEST_F(SummaryImport, ReadsBackWhatTheOtherEditionWrites) {
  write_bytes(dir_ / "rukosa.cfg", ".\\\r\n");
  const MonthTotals current{70000, 32768, 655360, 40000, 33000};
  const MonthTotals previous{-1, 2147483647, -2147483647 - 1, 0, 65536};
  stats.current = current;
  stats.previous = previous;
  export_summary();
  stats.current = {};
  stats.previous = {};
  import_summary();
  EXPECT_TRUE(same_totals(stats.current, current));
  EXPECT_TRUE(same_totals(stats.previous, previous));
}

}  // namespace
