// The log changed by another program while the program runs (between the
// menu and a month change): the next aggregation gives the figures of the
// log as it is then, and a shorter log never ends the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "program/app/aggregation.h"
#include "program/app/call_log.h"
#include "program/app/stats.h"
#include "pc98/libc.h"
#include "tests/app/log_fixture.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/transcript.h"

namespace {

namespace fs = std::filesystem;
using log_fixture::record;

// n March records of `fee` yen, each a connection of one minute at 9
// o'clock: 2 minutes counted, 1 charged (20 yen), an early login. 3,000 of
// them are 168,000 bytes, more than the stream holds in memory at once.
std::string march(int n, int fee = 10) {
  std::string log;
  for (int i = 0; i < n; ++i) log += record("03", "10", "09", "00:01:00", fee);
  return log;
}

struct Change {
  const char* name;
  int before;                                     // records at the first aggregation
  std::function<void(const fs::path&)> change;    // what the other program does
  int after;                                      // records the second one counts; -1: no data
  int fee_after = 10;                             // the fee of each of those
};

void rewrite(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);  // the same file, emptied and written
  out << bytes;
}

const Change kChanges[] = {
    {"TruncatedToFewerRecords", 3000, [](const fs::path& p) { fs::resize_file(p, 56 * 1000); }, 1000},
    // Cut inside record 1000, before its fee and its connection time.
    {"TruncatedInsideARecord", 3000, [](const fs::path& p) { fs::resize_file(p, 56 * 1000 + 20); }, 1000},
    {"TruncatedToNothing", 3000, [](const fs::path& p) { fs::resize_file(p, 0); }, -1},
    // Other fees, so that bytes of the log as it was cannot pass for the new.
    {"SmallLogRewrittenShorter", 10, [](const fs::path& p) { rewrite(p, march(5, 30)); }, 5, 30},
    {"SmallLogRewrittenLonger", 10, [](const fs::path& p) { rewrite(p, march(3000, 20)); }, 3000, 20},
    {"LargeLogRewrittenShorter", 3000, [](const fs::path& p) { rewrite(p, march(7, 30)); }, 7, 30},
    {"Appended", 1000,
     [](const fs::path& p) {
       std::ofstream out(p, std::ios::binary | std::ios::app);
       out << march(2000);
     },
     3000},
    // A new file renamed over the name: the program still holds the file it
    // opened at start, whole, as any program holding an open file does.
    {"ReplacedByRename", 3000,
     [](const fs::path& p) {
       log_fixture::write_file(p.string() + ".new", march(5));
       fs::rename(p.string() + ".new", p);
     },
     3000},
};

class LogChanges : public ::testing::TestWithParam<Change> {
 protected:
  testing_support::TranscriptCapture transcript_capture_;  // what the program printed
  void SetUp() override { log_fixture::reset_program(); }
  void TearDown() override { log_fixture::reset_program(); }
};

void expect_records(int n, int fee = 10) {
  EXPECT_EQ(stats.current.phone_fee, fee * n);
  EXPECT_EQ(stats.current.connect_minutes, 2 * n);
  EXPECT_EQ(stats.current.connect_charge, 20 * n);
  EXPECT_EQ(stats.current.logins, n);
  EXPECT_EQ(stats.current.early_logins, n);
  EXPECT_EQ(stats.daily_fee[10], static_cast<int16_t>(fee * n));
}

// A month change starts from cleared day arrays and aggregates again.
int aggregate_again() {
  stats = MonthlyStats{};
  stats.month = 3;
  return testing_support::run_to_end([] { aggregate_month(); });
}

TEST_P(LogChanges, NextAggregationSeesTheLogAsItIsThen) {
  const Change& c = GetParam();
  const fs::path path = log_fixture::scratch_dir() / "TELFEE.TEL";
  log_fixture::write_file(path, march(c.before));
  log_stream = pc98::libc::fopen(path.c_str(), "r");
  ASSERT_NE(log_stream, nullptr);
  ASSERT_EQ(aggregate_again(), -1);
  expect_records(c.before);

  c.change(path);
  const int status = aggregate_again();
  if (c.after < 0) {
    EXPECT_EQ(status, 1);  // the no-data end, as for a log that was empty at start
    EXPECT_EQ(testing_support::transcript(), "\x1b[31mその月のファイルはありません！\x1b[0m\n");
  } else {
    EXPECT_EQ(status, -1);
    expect_records(c.after, c.fee_after);
  }
  // And again, for a month change after that one.
  if (c.after >= 0) {
    ASSERT_EQ(aggregate_again(), -1);
    expect_records(c.after, c.fee_after);
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, LogChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
