// The monthly aggregation in edition S: 8 yen a minute.
#include <gtest/gtest.h>

#include "program/app/aggregation.h"
#include "tests/app/log_fixture.h"

using log_fixture::record;

namespace {

// Checks that a connection's charge at 8 yen a minute lands in the month's total and in its day's
// slot, first for single records and then for all four together beside a February record that
// counts as the previous month.
TEST(AggregationS, WorkedExamplesAtEightYen) {
  const struct {
    const char* conn;
    const char* hour;
    int charge;
  } cases[] = {{"00:12:45", "08", 104}, {"00:12:20", "12", 96}, {"00:00:10", "02", 8},
               {"01:02:37", "03", 496}};
  std::string log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conn);
    log_fixture::reset_program();
    log_fixture::open_log(record("03", "10", c.hour, c.conn, 40));
    stats.month = 3;
    aggregate_month();
    EXPECT_EQ(stats.current.connect_charge, c.charge);
    EXPECT_EQ(stats.daily_charge[10], c.charge);
    log += record("03", "10", c.hour, c.conn, 40);
  }
  log_fixture::reset_program();
  log_fixture::open_log(log + record("02", "01", "09", "00:02:00", 10));
  stats.month = 3;
  aggregate_month();
  // The charge bills 13 + 12 + 1 + 62 = 88 minutes, 704 yen, while the minutes total of 90 is what
  // rounding every connection up gives: 13 + 13 + 1 + 63.
  EXPECT_EQ(stats.current.connect_charge, 704);
  EXPECT_EQ(stats.current.connect_minutes, 90);
  EXPECT_EQ(stats.daily_charge[10], 704);
  EXPECT_EQ(stats.previous.connect_charge, 16);
  EXPECT_EQ(stats.no_prev_charge, 0);
}

}  // namespace
