// The aggregation, which reads the log once for both its sums, against the
// plain two passes (tests/support/two_pass_aggregation.h): the same
// statistics, the same end and the same message, for the fuzzers' logs and
// for logs at every edge of the rules. Edition P (20 yen a minute).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program/app/aggregation.h"
#include "program/app/call_log.h"
#include "program/app/stats.h"
#include "tests/app/log_fixture.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/transcript.h"
#include "tests/support/two_pass_aggregation.h"

namespace {

namespace fs = std::filesystem;
using log_fixture::record;

constexpr int32_t kChargePerMinute = 20;
constexpr const char kNoData[] = "\x1b[31mその月のファイルはありません！\x1b[0m\n";

std::string describe(const MonthlyStats& s) {
  std::string text;
  char line[160];
  std::snprintf(line, sizeof line, "month %d prev %d no_prev_charge %d\n", s.month, s.prev_month,
                s.no_prev_charge);
  text += line;
  for (const MonthTotals* t : {&s.current, &s.previous}) {
    std::snprintf(line, sizeof line, "fee %d minutes %d charge %d logins %d early %d\n", t->phone_fee,
                  t->connect_minutes, t->connect_charge, t->logins, t->early_logins);
    text += line;
  }
  for (const int16_t* days : {s.daily_fee, s.prev_daily_fee, s.daily_charge, s.prev_daily_charge}) {
    for (int d = 0; d < 32; ++d) text += std::to_string(days[d]) + (d == 31 ? "\n" : " ");
  }
  std::snprintf(line, sizeof line, "today %d/%d\n", s.today_month, s.today_day);
  return text + line;
}

class AggregationReference : public ::testing::Test {
 protected:
  testing_support::TranscriptCapture transcript_capture_;
  void TearDown() override { log_fixture::reset_program(); }

  // The program's aggregation of the log for the month against the two
  // passes': the statistics whole (also after the no-data end, when they
  // hold the fees alone), the end and what was printed.
  void expect_as_two_passes(const std::string& log, int16_t month) {
    log_fixture::reset_program();
    log_fixture::open_log(log);
    stats = MonthlyStats{};
    stats.month = month;
    stats.today_month = 0x1234;  // left alone
    stats.today_day = -0x1235;
    MonthlyStats expected = stats;
    const bool has_data = testing_support::two_pass_aggregation(log, kChargePerMinute, expected);
    const int status = testing_support::run_to_end([] { aggregate_month(); });
    EXPECT_EQ(status, has_data ? -1 : 1) << "month " << month;
    EXPECT_EQ(testing_support::transcript(), has_data ? "" : kNoData) << "month " << month;
    EXPECT_EQ(describe(stats), describe(expected)) << "month " << month;
  }
  // The same for every month, and for numbers no month has.
  void expect_as_two_passes_every_month(const std::string& log) {
    for (int16_t month : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 13, -1}) {
      expect_as_two_passes(log, month);
      if (HasFailure()) return;
    }
  }
};

// The fuzzers' logs: each input is the selected month (16-bit,
// little-endian), a repeat byte and the log's bytes, a repeat byte of C0h or
// more repeating them 2^(its low 3 bits) times (as tests/fuzz/call_log_fuzz.cpp
// reads them).
TEST_F(AggregationReference, TheFuzzersLogs) {
  const fs::path corpus = fs::path(TEST_SOURCE_DIR) / ".." / "fuzz" / "corpus" / "call_log";
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SCOPED_TRACE(entry.path().filename().string());
    const auto byte = [&](size_t i) { return i < input.size() ? static_cast<uint8_t>(input[i]) : 0; };
    const auto month = static_cast<int16_t>(byte(0) | (byte(1) << 8));
    const uint8_t repeat = byte(2);
    const std::string piece = input.size() > 3 ? input.substr(3) : "";
    std::string log;
    const size_t copies = repeat >= 0xC0 ? size_t{1} << (repeat & 7) : 1;
    for (size_t i = 0; i < copies; ++i) log += piece;
    expect_as_two_passes(log, month);
    expect_as_two_passes_every_month(log);
    ++inputs;
  }
  EXPECT_GE(inputs, 9);
}

// A record with byte `column` set to `b`.
std::string with_byte(std::string r, size_t column, char b) {
  r[column] = b;
  return r;
}

struct EdgeLog {
  std::string name;
  std::string log;
};

std::vector<EdgeLog> edge_logs() {
  const std::string mar = record("03", "10", "09", "00:12:45", 40);
  const std::string mar2 = record("03", "11", "22", "01:02:37", 130);
  const std::string feb = record("02", "05", "08", "00:00:10", 30);
  const std::string apr = record("04", "01", "03", "00:05:50", 20);
  const std::string mar0 = record("03", "12", "10", "00:03:20", 0);
  const std::string feb0 = record("02", "12", "10", "00:03:20", 0);
  const std::string may0 = record("05", "12", "10", "00:03:20", 0);
  const std::string body = mar + feb + apr + mar2 + feb;
  std::vector<EdgeLog> logs = {
      {"empty", ""},
      {"one record of the month", mar},
      {"one record of the month before", feb},
      {"one record of another month", apr},
      {"zero fee first", mar0 + body},
      {"zero fee first, the month before's", feb0 + body},
      {"zero fee in the middle", mar + feb + mar0 + mar2 + feb + apr},
      {"zero fee of another month in the middle", mar + may0 + mar2 + feb},
      {"zero fee last", body + mar0},
      {"zero fee last, another month's", body + may0},
      {"only zero fees", mar0 + feb0 + mar0},
      {"the month 13, 00, letters", record("13", "10", "09", "00:01:00", 10) +
                                        record("00", "10", "09", "00:01:00", 20) +
                                        record("ab", "10", "09", "00:01:00", 30) + mar},
      {"months with a blank, a sign, a leading zero",
       record(" 3", "10", "09", "00:01:00", 10) + record("3 ", "10", "09", "00:01:00", 20) +
           record("+3", "10", "09", "00:01:00", 30) + record("-3", "10", "09", "00:01:00", 40) +
           record("2x", "10", "09", "00:01:00", 50)},
      {"December and January of other years",
       record("12", "31", "23", "00:59:59", 90, 1995) + record("01", "01", "00", "00:00:01", 10, 1996) +
           record("12", "01", "01", "00:01:38", 20, 1996) + record("01", "31", "11", "01:59:00", 30, 2001)},
      {"days out of range", record("03", "00", "09", "00:01:00", 10) + record("03", "32", "09", "00:01:00", 20) +
                                record("03", "xx", "09", "00:01:00", 30) + record("02", "99", "09", "00:01:00", 40) +
                                record("03", "-1", "09", "00:01:00", 50)},
      {"fees negative, large, blank", record("03", "10", "09", "00:01:00", -40) +
                                          record("03", "10", "09", "00:01:00", 9999) +
                                          with_byte(with_byte(mar, 32, ' '), 33, ' ') + mar2},
      {"a 1Ah byte after the last record", body + "\x1a"},
      {"1Ah bytes in the fields", with_byte(mar, 5, '\x1a') + with_byte(mar2, 31, '\x1a') +
                                      with_byte(feb, 21, '\x1a') + with_byte(mar, 0, '\x1a') + mar},
      {"NUL bytes in the fields", with_byte(mar, 6, '\0') + with_byte(mar2, 30, '\0') +
                                      with_byte(feb, 27, '\0') + mar},
      {"records without CR LF", mar.substr(0, 54) + "  " + feb.substr(0, 54) + "\n\n" + mar2},
      {"all CR bytes after the last record", body + std::string(60, '\r')},
      {"CR bytes and nothing else", std::string(200, '\r')},
  };
  // A CR in each field and beside each: the bytes after it shift into the
  // field read there.
  for (size_t column : {5u, 6u, 7u, 9u, 11u, 12u, 20u, 22u, 24u, 26u, 27u, 29u, 30u, 32u, 33u, 34u, 53u}) {
    logs.push_back({"a CR at column " + std::to_string(column), mar + with_byte(mar2, column, '\r') + feb + mar});
  }
  return logs;
}

TEST_F(AggregationReference, EdgeLogs) {
  for (const EdgeLog& e : edge_logs()) {
    SCOPED_TRACE(e.name);
    expect_as_two_passes_every_month(e.log);
  }
}

// Every cut of the last record, of the month, of the month before and of
// another month, after a zero fee and without one; and a log shorter than
// one record.
TEST_F(AggregationReference, EveryCutOfTheLastRecord) {
  const std::string mar = record("03", "10", "09", "00:12:45", 40);
  const std::string feb = record("02", "05", "08", "00:01:37", 30);
  const std::string apr = record("04", "01", "03", "00:05:50", 20);
  const std::string mar0 = record("03", "12", "10", "00:03:20", 0);
  for (const std::string& last : {mar, feb, apr}) {
    for (const std::string& before : {std::string(), mar + feb, mar + mar0 + feb}) {
      for (size_t cut = 1; cut < kRecordSize; ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " after " + std::to_string(before.size()) + " bytes");
        expect_as_two_passes(before + last.substr(0, cut), 3);
        expect_as_two_passes(before + last.substr(0, cut), 4);
        if (HasFailure()) return;
      }
    }
  }
}

// A log larger than the stream holds in memory at once, so that records lie
// across the edges of what it holds: months in turn, a CR now and then, a
// zero fee late in it.
TEST_F(AggregationReference, ALogLargerThanTheStreamHolds) {
  std::string log;
  const char* months[] = {"01", "02", "03", "03", "04", "02", "03", "12"};
  for (int i = 0; i < 30000; ++i) {
    char day[3], hour[3], conn[9];
    std::snprintf(day, sizeof day, "%02d", 1 + i % 31);
    std::snprintf(hour, sizeof hour, "%02d", i % 24);
    std::snprintf(conn, sizeof conn, "%02d:%02d:%02d", i % 3, i % 60, (i * 7) % 60);
    std::string r = record(months[i % 8], day, hour, conn, i == 25000 ? 0 : 10 + i % 90);
    if (i % 997 == 0) r[static_cast<size_t>(5 + i % 30)] = '\r';
    log += r;
  }
  for (int16_t month : {3, 2, 1, 12}) expect_as_two_passes(log, month);
}

}  // namespace
