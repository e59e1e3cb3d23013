// The monthly aggregation on small hand-made logs, edition P (20 yen a minute).
#include "program/app/aggregation.h"

#include <gtest/gtest.h>

#include <string>

#include "pc98/libc.h"
#include "tests/app/log_fixture.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/transcript.h"

using log_fixture::record;

namespace {

// Runs aggregate_month over small logs joined from record() strings and checks the totals and
// per-day arrays it leaves in the global stats. Each test starts from reset_program; the helpers
// then open the log and set stats.month, which must be in place before the aggregation is called.
// expect_no_data is for logs that must end the program: it catches the end with run_to_end and
// compares the status and the printed text. The OneConnection cases pin the rules for a single
// record, and the tests after them cover sums, the previous month, cut records and overflow.
class Aggregation : public ::testing::Test {
 protected:
  testing_support::TranscriptCapture transcript_capture_;  // what the program printed
  void SetUp() override { log_fixture::reset_program(); }
  // The hook is global, so one left set would also run at the no-data end of a later test.
  void TearDown() override { no_data_hook = nullptr; }

  // Aggregates the log for the month; the program must not end.
  void aggregate(const std::string& log, int month) {
    log_fixture::open_log(log);
    stats.month = static_cast<int16_t>(month);
    aggregate_month();
  }
  // Aggregates the log for the month; the program must end with no data.
  void expect_no_data(const std::string& log, int month) {
    log_fixture::open_log(log);
    stats.month = static_cast<int16_t>(month);
    const int status = testing_support::run_to_end([] { aggregate_month(); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(testing_support::transcript(), "\x1b[31mその月のファイルはありません！\x1b[0m\n");
  }
};

// One connection alone in the log: minutes, charge and early login.
struct Connection {
  const char* conn;
  // Text rather than a number, so that a case can hold a blank or letters where the digits belong.
  const char* hour;
  // Hours times 60 plus minutes plus 1, whatever the seconds: 01:02:37 gives 60 + 2 + 1 = 63.
  int minutes;
  // From 38 seconds on, the started minute is charged; below that it is not, but at least one
  // minute always is. 00:01:38 costs 2 * 20 = 40, 00:01:37 costs 20, and 00:00:10 still costs 20.
  int charge;
  // 1 for start hours 3 to 11 in these cases, 0 for 2, 12 and later; "xx" reads as hour 0 and so
  // is not early.
  int early;
};

class OneConnection : public Aggregation, public ::testing::WithParamInterface<Connection> {};

TEST_P(OneConnection, MinutesChargeAndEarlyLogin) {
  const Connection& c = GetParam();
  aggregate(record("03", "10", c.hour, c.conn, 40), 3);
  EXPECT_EQ(stats.current.phone_fee, 40);
  EXPECT_EQ(stats.current.connect_minutes, c.minutes);
  EXPECT_EQ(stats.current.connect_charge, c.charge);
  EXPECT_EQ(stats.current.logins, 1);
  EXPECT_EQ(stats.current.early_logins, c.early);
  EXPECT_EQ(stats.daily_fee[10], 40);
  EXPECT_EQ(stats.daily_charge[10], c.charge);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneConnection,
    ::testing::Values(
        // The four worked examples.
        Connection{"00:12:45", "08", 13, 260, 1}, Connection{"00:12:20", "12", 13, 240, 0},
        Connection{"00:00:10", "02", 1, 20, 0}, Connection{"01:02:37", "03", 63, 1240, 1},
        // Seconds around 38, and under a minute.
        Connection{"00:00:37", "11", 1, 20, 1}, Connection{"00:01:37", "10", 2, 20, 1},
        Connection{"00:01:38", "13", 2, 40, 0}, Connection{"00:00:59", "23", 1, 20, 0},
        // A start hour with a blank or a leading zero reads the same.
        Connection{"00:01:00", " 3", 2, 20, 1}, Connection{"00:01:00", "xx", 2, 20, 0}));

TEST_F(Aggregation, WorkedExamplesTogether) {
  // Charges are 260 + 240 on day 1 and 20 + 1240 on day 2, which gives the 500, 1260 and 1760
  // below.
  aggregate(record("03", "01", "08", "00:12:45", 10) + record("03", "01", "12", "00:12:20", 20) +
                record("03", "02", "02", "00:00:10", 30) + record("03", "02", "03", "01:02:37", 40),
            3);
  EXPECT_EQ(stats.prev_month, 2);
  EXPECT_EQ(stats.current.phone_fee, 100);
  EXPECT_EQ(stats.current.connect_minutes, 90);
  EXPECT_EQ(stats.current.connect_charge, 1760);
  EXPECT_EQ(stats.current.logins, 4);
  EXPECT_EQ(stats.current.early_logins, 2);
  // Two records a day: the day holds their sums.
  EXPECT_EQ(stats.daily_fee[1], 30);
  EXPECT_EQ(stats.daily_fee[2], 70);
  EXPECT_EQ(stats.daily_charge[1], 500);
  EXPECT_EQ(stats.daily_charge[2], 1260);
  EXPECT_EQ(stats.previous.logins, 0);
  // Set because the log has no February connection to compare with.
  EXPECT_EQ(stats.no_prev_charge, 1);
}

TEST_F(Aggregation, JanuaryTakesDecemberOfAnyYearAsThePreviousMonth) {
  // The records are out of date order and from several years: only the month field selects them.
  // November is neither January nor the month before it, so its 70 yen appear nowhere.
  aggregate(record("12", "31", "22", "00:04:00", 30, 1995) + record("11", "30", "09", "00:04:00", 70) +
                record("01", "05", "09", "00:04:00", 50) + record("12", "24", "21", "00:09:50", 20) +
                record("01", "05", "09", "00:02:00", 60, 1997),
            1);
  EXPECT_EQ(stats.prev_month, 12);
  EXPECT_EQ(stats.current.phone_fee, 110);
  EXPECT_EQ(stats.daily_fee[5], 110);
  EXPECT_EQ(stats.current.logins, 2);
  EXPECT_EQ(stats.current.early_logins, 2);
  // 00:04:00 counts 5 minutes and charges 4; 00:02:00 counts 3 and charges 2.
  EXPECT_EQ(stats.current.connect_minutes, 5 + 3);
  EXPECT_EQ(stats.current.connect_charge, 80 + 40);
  EXPECT_EQ(stats.previous.phone_fee, 50);
  EXPECT_EQ(stats.prev_daily_fee[31], 30);
  EXPECT_EQ(stats.prev_daily_fee[24], 20);
  EXPECT_EQ(stats.previous.connect_minutes, 5 + 10);
  EXPECT_EQ(stats.previous.connect_charge, 80 + 200);
  EXPECT_EQ(stats.prev_daily_charge[31], 80);
  EXPECT_EQ(stats.prev_daily_charge[24], 200);
  EXPECT_EQ(stats.previous.logins, 2);
  EXPECT_EQ(stats.previous.early_logins, 0);
  EXPECT_EQ(stats.no_prev_charge, 0);
}

TEST_F(Aggregation, DecemberTakesNovember) {
  aggregate(record("11", "02", "09", "00:01:00", 30) + record("12", "03", "09", "00:01:00", 40), 12);
  EXPECT_EQ(stats.prev_month, 11);
  EXPECT_EQ(stats.current.phone_fee, 40);
  EXPECT_EQ(stats.previous.phone_fee, 30);
  EXPECT_EQ(stats.prev_daily_charge[2], 20);
}

TEST_F(Aggregation, ZeroFeeEndsTheFeesButNotTheConnections) {
  // Fees and connections are summed in separate passes. The fee pass stops for good at the first
  // fee of 0, so the 50 and the 70 after it are lost, while the connection pass reads all four
  // records.
  aggregate(record("03", "01", "09", "00:01:00", 100) + record("03", "02", "09", "00:05:00", 0) +
                record("03", "03", "09", "00:02:40", 50) + record("02", "03", "09", "00:01:00", 70),
            3);
  EXPECT_EQ(stats.current.phone_fee, 100);
  EXPECT_EQ(stats.daily_fee[3], 0);
  EXPECT_EQ(stats.previous.phone_fee, 0);
  EXPECT_EQ(stats.current.logins, 3);
  EXPECT_EQ(stats.current.connect_minutes, 2 + 6 + 3);
  EXPECT_EQ(stats.current.connect_charge, 20 + 100 + 60);
  EXPECT_EQ(stats.daily_charge[3], 60);
  EXPECT_EQ(stats.previous.connect_charge, 20);
  // The flag follows the connection charge of the previous month, not its phone fee, which is 0
  // here.
  EXPECT_EQ(stats.no_prev_charge, 0);
}

TEST_F(Aggregation, ZeroFeeOfAnotherMonthEndsTheFeesToo) {
  // The July record belongs to neither month, yet its fee of 0 still stops the fee pass: the test
  // for 0 does not depend on the month.
  aggregate(record("03", "01", "09", "00:01:00", 100) + record("07", "02", "09", "00:05:00", 0) +
                record("03", "03", "09", "00:01:00", 50),
            3);
  EXPECT_EQ(stats.current.phone_fee, 100);
  EXPECT_EQ(stats.current.logins, 2);
}

// A last record of another month, or of the month before, changes nothing
// of the selected month.
TEST_F(Aggregation, LastRecordCountsLikeAnyOther) {
  const std::string base = record("03", "01", "09", "00:01:00", 100) + record("03", "02", "09", "00:03:00", 30);
  for (const std::string& last :
       {std::string(), record("05", "09", "09", "00:09:00", 90), record("02", "28", "05", "00:09:00", 90)}) {
    SCOPED_TRACE(last);
    // The loop runs three logs in one test, so each round needs its own clean start.
    log_fixture::reset_program();
    aggregate(base + last, 3);
    EXPECT_EQ(stats.current.phone_fee, 130);
    EXPECT_EQ(stats.current.connect_minutes, 6);
    EXPECT_EQ(stats.current.connect_charge, 80);
    EXPECT_EQ(stats.current.logins, 2);
  }
  // These checks see only the last round, whose extra record is from February: 00:09:00 from 5
  // o'clock is 9 * 20 = 180 yen and an early login.
  EXPECT_EQ(stats.previous.phone_fee, 90);
  EXPECT_EQ(stats.previous.early_logins, 1);
  EXPECT_EQ(stats.prev_daily_charge[28], 180);
}

TEST_F(Aggregation, LastRecordWithoutLineEndCounts) {
  std::string log = record("03", "01", "09", "00:01:00", 100) + record("03", "04", "09", "00:01:00", 25);
  // Drops the two bytes of the line end and leaves the fields whole.
  log.resize(log.size() - 2);
  aggregate(log, 3);
  EXPECT_EQ(stats.current.phone_fee, 125);
  EXPECT_EQ(stats.daily_fee[4], 25);
  EXPECT_EQ(stats.current.logins, 2);
  EXPECT_EQ(stats.daily_charge[4], 20);
}

// A record cut off inside its connection time counts in neither pass.
TEST_F(Aggregation, RecordCutShortCountsForNothing) {
  std::string log = record("03", "01", "09", "00:01:00", 100) + record("03", "04", "09", "00:11:00", 25);
  // A record is 56 bytes, so this keeps the first one whole and 24 bytes of the second.
  log.resize(56 + 24);
  aggregate(log, 3);
  EXPECT_EQ(stats.current.phone_fee, 100);
  EXPECT_EQ(stats.current.logins, 1);
  EXPECT_EQ(stats.current.connect_minutes, 2);
  EXPECT_EQ(stats.daily_charge[4], 0);
}

TEST_F(Aggregation, PerDaySumsWrapAtSixteenBitsTotalsDoNot) {
  std::string log;
  // 4 * 9999 = 39996 is past 32767, the most a signed 16-bit day entry holds; the entry wraps to
  // -25540.
  for (int k = 0; k < 4; ++k) log += record("03", "05", "09", "00:00:00", 9999);
  log += record("03", "06", "09", "99:99:00", 10);
  aggregate(log, 3);
  EXPECT_EQ(stats.current.phone_fee, 39996 + 10);
  EXPECT_EQ(stats.daily_fee[5], 39996 - 65536);
  // 60 * 99 + 99 + 1 = 6040 minutes, 6039 charged: 120780 yen.
  EXPECT_EQ(stats.current.connect_minutes, 4 + 6040);
  EXPECT_EQ(stats.current.connect_charge, 4 * 20 + 120780);
  EXPECT_EQ(stats.daily_charge[5], 80);
  // 120780 is reduced by 65536 twice before it fits a signed 16-bit entry: -10292.
  EXPECT_EQ(stats.daily_charge[6], 120780 - 2 * 65536);
}

TEST_F(Aggregation, ChargeTotalWrapsAtThirtyTwoBits) {
  // 17781 connections of 120780 yen: 2147589180, past the 32-bit maximum.
  std::string log = record("03", "05", "09", "99:99:00", 10);
  const std::string one = log;
  // Starts at 1 because log already holds the first record. 17781 is the smallest count that
  // overflows: 17780 connections make 2147468400, still below 2147483647.
  for (int k = 1; k < 17781; ++k) log += one;
  aggregate(log, 3);
  EXPECT_EQ(stats.current.connect_charge, static_cast<int32_t>(2147589180LL - 4294967296LL));
  EXPECT_EQ(stats.current.connect_minutes, 17781 * 6040);
  EXPECT_EQ(stats.current.phone_fee, 177810);
  EXPECT_EQ(stats.current.logins, 17781);
}

TEST_F(Aggregation, DayOutsideTheArraysCountsInTheTotalsOnly) {
  // Day numbers come unchecked from the log, so they must be tested against the array bounds
  // before they index; the totals take the record either way.
  aggregate(record("03", "99", "09", "00:01:00", 100) + record("03", "-5", "09", "00:01:00", 30) +
                record("03", "32", "09", "00:01:00", 7) + record("03", "00", "09", "00:01:00", 1) +
                record("02", "40", "09", "00:01:00", 3),
            3);
  EXPECT_EQ(stats.current.phone_fee, 138);
  EXPECT_EQ(stats.current.logins, 4);
  EXPECT_EQ(stats.current.connect_charge, 80);
  EXPECT_EQ(stats.previous.phone_fee, 3);
  // Day 0 has an entry (it belongs to no day); 99, -5, 32 and 40 have none.
  EXPECT_EQ(stats.daily_fee[0], 1);
  EXPECT_EQ(stats.daily_charge[0], 20);
  for (int day = 1; day < 32; ++day) {
    EXPECT_EQ(stats.daily_fee[day], 0) << day;
    EXPECT_EQ(stats.daily_charge[day], 0) << day;
    EXPECT_EQ(stats.prev_daily_fee[day], 0) << day;
    EXPECT_EQ(stats.prev_daily_charge[day], 0) << day;
  }
}

TEST_F(Aggregation, SecondRunStartsAgainFromTheFirstRecord) {
  aggregate(record("03", "01", "09", "00:01:00", 100) + record("04", "02", "09", "00:01:00", 30), 3);
  // Clears the results but leaves the log open, as a month change does; the second run must go
  // back to the start of the stream by itself.
  stats = MonthlyStats{};
  stats.month = 4;
  stats.today_month = 7;
  aggregate_month();
  EXPECT_EQ(stats.current.phone_fee, 30);
  EXPECT_EQ(stats.previous.phone_fee, 100);
  // The aggregation must leave the date alone; it was set before the call and is no result of it.
  EXPECT_EQ(stats.today_month, 7);
}

TEST_F(Aggregation, MonthWithoutFeeEndsTheProgram) {
  expect_no_data("", 3);
  log_fixture::reset_program();
  // Data for the previous month alone is not enough: the selected month itself must have a fee.
  expect_no_data(record("02", "01", "09", "00:01:00", 100), 3);
  log_fixture::reset_program();
  // Records of the month whose fees are all 0 (the first ends the fees).
  expect_no_data(record("03", "01", "09", "00:01:00", 0) + record("03", "02", "09", "00:01:00", 10), 3);
}

TEST_F(Aggregation, NoDataEndRunsTheHookFirst) {
  // Static, so that the lambda can reach it without a capture; it is cleared by hand because it
  // keeps its value if the test is repeated.
  static bool hook_ran;
  hook_ran = false;
  no_data_hook = [] {
    hook_ran = true;
    // Still empty here, which proves that the hook runs before the message is printed.
    EXPECT_EQ(testing_support::transcript(), "");
  };
  expect_no_data("", 3);
  EXPECT_TRUE(hook_ran);
}

}  // namespace
