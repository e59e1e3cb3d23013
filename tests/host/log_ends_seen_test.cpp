// What the program's own read of its log shows of the record ends, however
// its stream cuts the log into stretches: overlapping windows, windows that
// end inside a record's CR LF, gaps, a file read again from the start.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/log_hints.h"

namespace {

constexpr long kRecord = 56;

// n records of 54 characters and CR LF; bad: the records whose last byte
// is something else.
std::string log_of(long long n, const std::vector<long long>& bad = {}) {
  std::string log;
  for (long long k = 0; k < n; ++k) log += std::string(54, 'x') + "\r\n";
  for (long long k : bad) log[static_cast<size_t>(k * kRecord + kRecord - 1)] = 'y';
  return log;
}

struct Case {
  const char* name;
  std::string log;
  std::vector<std::pair<long long, long long>> reads;  // offset, length
  long long seen;
  long long first_bad;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LogEndsSeenTest : public ::testing::TestWithParam<Case> {};

TEST_P(LogEndsSeenTest, CountsTheLeadingRecordsWhoseEndsItSaw) {
  const Case& c = GetParam();
  host::LogEndsSeen seen(kRecord);
  for (const auto& [offset, length] : c.reads)
    seen.bytes_read(offset, c.log.data() + offset, static_cast<size_t>(length));
  EXPECT_EQ(seen.records_seen(), c.seen);
  EXPECT_EQ(seen.first_bad(), c.first_bad);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, LogEndsSeenTest,
    ::testing::Values(
        Case{"the whole log at once", log_of(10), {{0, 560}}, 10, -1},
        Case{"nothing read", log_of(10), {}, 0, -1},
        // As the stream reads: windows that begin before the last one ended.
        Case{"overlapping windows", log_of(100), {{0, 2048}, {1536, 2048}, {3072, 2528}}, 100, -1},
        // The first window ends between a record's CR and its LF: the next,
        // beginning right there, cannot show that record's end.
        Case{"a window ending inside CR LF", log_of(10), {{0, 111}, {111, 449}}, 1, -1},
        Case{"the same, the next window from the CR", log_of(10), {{0, 111}, {110, 450}}, 10, -1},
        Case{"a gap", log_of(10), {{0, 112}, {224, 336}}, 2, -1},
        Case{"read again from the start", log_of(10), {{0, 560}, {0, 112}}, 10, -1},
        Case{"a cut last record", log_of(3) + "1996/", {{0, 173}}, 3, -1},
        Case{"a bad record", log_of(20, {7, 12}), {{0, 1120}}, 8, 7},
        Case{"a bad record in a later window", log_of(20, {12}), {{0, 512}, {448, 672}}, 13, 12},
        Case{"nothing more after a bad record", log_of(20, {3}), {{0, 448}, {0, 1120}}, 4, 3},
        Case{"a window of less than a record", log_of(2), {{0, 50}}, 0, -1}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string n;
      for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

}  // namespace
