// The host's hints about the call log after a run, in English on standard
// error: which months a log holds when the program found no data for the
// month, and a log that is not in 56-byte CR LF records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pc98/libc_host.h"

namespace host {

// How the program reads its log, handed over by its main: the record
// layout (program/app/call_log.h is its one home) and its decimal reading.
struct LogLayout {
  long record_size = 0;
  long month_column = 0;
  size_t month_width = 0;
  long fee_column = 0;
  size_t fee_width = 0;
  int32_t (*decimal)(const char* text, size_t length) = nullptr;
};

// What a log's bytes are, read as the program reads them.
struct LogShape {
  bool readable = false;
  long long size = 0;
  // The fee the program's first pass sums for each month it meets (fees up
  // to the first record without one; 32-bit, wrapping as the program's do).
  std::map<int, uint32_t> fees;
  int last_month = 0;  // the month of the last record that pass sums a fee of
  enum class Ends { kCrLf, kLfOnly, kStray } ends = Ends::kCrLf;
  long long line_bytes = 0;   // kLfOnly: the first line's length, LF included
  long long bad_record = -1;  // kStray: the first record not ending in CR LF (from 0)
};

// The line ends the program's own read of its log showed, so that the
// hints need not read the log again: its first line (from the log's first
// block, 1,024 records), how many of its leading records had both their
// last bytes seen, and the first of those not ending in CR LF.
class LogEndsSeen : public pc98::libc::FirstReadWatch {
 public:
  explicit LogEndsSeen(long record_size) : record_(record_size) {}
  void bytes_read(int64_t offset, const char* bytes, size_t n) override;
  // How much of the first block it saw (from the log's start), and what
  // that showed: the first line's bytes if LF alone ends it, else 0.
  long long start_seen() const { return start_seen_; }
  long long lf_only_line() const { return lf_only_line_; }
  long long records_seen() const { return seen_; }
  long long first_bad() const { return first_bad_; }  // -1: none among them

 private:
  long long record_;
  long long start_seen_ = 0;
  long long lf_only_line_ = 0;
  long long seen_ = 0;
  long long first_bad_ = -1;
};

// The log's shape. Its fees only when with_fees (they need the whole first
// pass again); its record ends from what seen showed, when given, and from
// the file for the rest.
LogShape read_log_shape(const std::string& path, const LogLayout& layout, bool with_fees = true,
                        const LogEndsSeen* seen = nullptr);

// The months with a fee, in order.
std::vector<int> months_with_fees(const LogShape& shape);

// The hint lines (without the program's name) for a log at path of that
// shape. month_asked: the month the program looked for and found no fee in,
// when it ended so.
std::vector<std::string> log_hint_lines(const std::string& program, const std::string& path,
                                        const LogShape& shape, std::optional<int> month_asked);

// After a run: the lines for the log the program read, if it read one
// (status, the program's words after its path, the month it took; what the
// run's own read showed of it, if watched). Empty when there is nothing to
// say.
std::vector<std::string> log_hints_after_run(const std::string& program, int status,
                                             const std::vector<std::string>& program_words,
                                             const LogLayout& layout, const LogEndsSeen* seen = nullptr);

}  // namespace host
