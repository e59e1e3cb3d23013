// The host's hints about the call log after a run.
#include "host/log_hints.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/exit_status.h"
#include "pc98/libc_host.h"

namespace host {
namespace {

// A field of a record as the program reads it: the bytes there, cut short
// by the end of the log; false when it begins beyond the end.
bool field(std::string_view rec, const LogLayout& l, long column, size_t width, int32_t& value) {
  if (column >= static_cast<long>(rec.size())) return false;
  const size_t n = std::min(width, rec.size() - static_cast<size_t>(column));
  value = l.decimal(rec.data() + column, n);
  return true;
}

// The bytes of the first line, LF included, when it ends in LF alone and is
// not a record's length (bytes: the log's first block, or all of a shorter
// log); 0 when not.
long long first_line_if_lf_only(std::string_view bytes, size_t record) {
  const size_t lf = bytes.find('\n');
  if (lf == std::string_view::npos || lf == record - 1 || (lf != 0 && bytes[lf - 1] == '\r')) return 0;
  return static_cast<long long>(lf) + 1;
}

size_t first_block_bytes(size_t record) { return record * 1024; }

bool ends_in_cr_lf(std::string_view rec, size_t record) {
  return rec.size() == record && rec[record - 2] == '\r' && rec[record - 1] == '\n';
}

std::string list(const std::vector<int>& months) {
  std::string s;
  for (size_t i = 0; i < months.size(); ++i)
    s += (i == 0 ? "" : i + 1 == months.size() ? " and " : ", ") + std::to_string(months[i]);
  return s;
}

}  // namespace

void LogEndsSeen::bytes_read(int64_t offset, const char* bytes, size_t n) {
  if (record_ <= 2 || offset < 0) return;
  if (offset == 0 && static_cast<long long>(n) > start_seen_) {
    const size_t shown = std::min(n, first_block_bytes(static_cast<size_t>(record_)));
    start_seen_ = static_cast<long long>(shown);
    lf_only_line_ = first_line_if_lf_only(std::string_view(bytes, shown), static_cast<size_t>(record_));
  }
  if (first_bad_ >= 0) return;
  const long long end = offset + static_cast<long long>(n);
  if (end < record_) return;
  // Record k's last two bytes are at record * k + record - 2 and the byte after.
  const long long first = offset <= record_ - 2 ? 0 : (offset - (record_ - 2) + record_ - 1) / record_;
  if (first > seen_) return;  // past a gap: the read after the run looks there
  const long long last = (end - record_) / record_;
  if (last < seen_) return;
  // Every end looked at without a branch (this runs over each window the
  // program reads, while its bytes are still in the cache); the first bad
  // one searched for only when there is one.
  const char* at = bytes + (record_ * seen_ + record_ - 2 - offset);
  const size_t step = static_cast<size_t>(record_);
  long long count = last + 1 - seen_;
  uint16_t crlf;
  std::memcpy(&crlf, "\r\n", 2);
  uint16_t d0 = 0, d1 = 0, d2 = 0, d3 = 0;
  auto differs = [crlf](const char* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return static_cast<uint16_t>(v ^ crlf);
  };
  for (; count >= 4; count -= 4, at += 4 * step) {
    d0 |= differs(at);
    d1 |= differs(at + step);
    d2 |= differs(at + 2 * step);
    d3 |= differs(at + 3 * step);
  }
  for (; count > 0; --count, at += step) d0 |= differs(at);
  const unsigned differ = d0 | d1 | d2 | d3;
  if (differ == 0) {
    seen_ = last + 1;
    return;
  }
  for (long long k = seen_; k <= last; ++k) {
    const char* end_of = bytes + (record_ * k + record_ - 2 - offset);
    if (end_of[0] != '\r' || end_of[1] != '\n') {
      first_bad_ = k;
      seen_ = k + 1;
      return;
    }
  }
}

LogShape read_log_shape(const std::string& path, const LogLayout& l, bool with_fees, const LogEndsSeen* seen) {
  LogShape shape;
  if (l.decimal == nullptr || l.record_size <= 2) return shape;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return shape;
  shape.readable = true;
  shape.size = static_cast<long long>(st.st_size);
  const long long size = shape.size;
  const size_t record = static_cast<size_t>(l.record_size);
  const size_t block_bytes = first_block_bytes(record);
  // What the program's own read showed: its first block (or all of a
  // shorter log), and the record ends up to the first bad one; unless the
  // log is shorter now. The file is read for the rest.
  long long from = 0;
  bool start_known = false;
  if (!with_fees && seen != nullptr && seen->records_seen() * static_cast<long long>(record) <= size &&
      seen->start_seen() >= std::min<long long>(size, static_cast<long long>(block_bytes))) {
    start_known = true;
    from = seen->records_seen();
    if (const long long line = seen->lf_only_line(); line != 0) {
      shape.ends = LogShape::Ends::kLfOnly;
      shape.line_bytes = line;
    } else if (seen->first_bad() >= 0) {
      shape.ends = LogShape::Ends::kStray;
      shape.bad_record = seen->first_bad();
    }
  }
  if (start_known && (shape.ends != LogShape::Ends::kCrLf ||
                      from * static_cast<long long>(record) >= size))
    return shape;

  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return shape;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    shape.readable = false;
    return shape;
  }
  // Read as far as the size the file gave, as the program reads it, a
  // block of whole records at a time.
  std::string block(block_bytes, '\0');
  // A block of whole records from at (a short read short of the end: its
  // whole records now, the rest again); empty at the end or on an error.
  auto read_block = [&](long long at) {
    const size_t want = static_cast<size_t>(std::min<long long>(static_cast<long long>(block.size()), size - at));
    const ssize_t got = want == 0 ? 0 : ::pread(fd, block.data(), want, at);
    if (got <= 0) return std::string_view();
    size_t taken = static_cast<size_t>(got);
    if (at + got < size && taken % record != 0) taken -= taken % record;
    return std::string_view(block.data(), taken);
  };
  // Lines that end in LF alone: the first one, not 56 bytes long. The
  // block read for it is the loop's first when that starts at 0.
  std::string_view first_block;
  if (!start_known) {
    first_block = read_block(0);
    if (const long long line = first_line_if_lf_only(first_block, record); line != 0) {
      shape.ends = LogShape::Ends::kLfOnly;
      shape.line_bytes = line;
    }
  }
  bool summing = with_fees;  // the first pass, up to and with the first record whose fee is 0
  long long i = from;
  for (long long at = from * static_cast<long long>(record);
       at < size && (summing || shape.ends == LogShape::Ends::kCrLf);) {
    const std::string_view bytes = at == 0 && !first_block.empty() ? first_block : read_block(at);
    if (bytes.empty()) break;
    for (size_t off = 0; off < bytes.size(); off += record, ++i) {
      const std::string_view rec = bytes.substr(off, record);
      // The first pass, as the program's (program/app/aggregation.cpp).
      int32_t fee = 0;
      int32_t month = 0;
      if (summing && field(rec, l, l.fee_column, l.fee_width, fee)) {
        field(rec, l, l.month_column, l.month_width, month);
        const int m = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(month)));
        shape.fees[m] += static_cast<uint32_t>(fee);
        if (fee != 0) shape.last_month = m;
        if (fee == 0) summing = false;
      } else {
        summing = false;
      }
      if (shape.ends == LogShape::Ends::kCrLf && !ends_in_cr_lf(rec, record)) {
        shape.ends = LogShape::Ends::kStray;
        shape.bad_record = i;
      }
    }
    at += static_cast<long long>(bytes.size());
  }
  ::close(fd);
  return shape;
}

std::vector<int> months_with_fees(const LogShape& shape) {
  std::vector<int> months;
  for (const auto& [month, fee] : shape.fees)
    if (fee != 0) months.push_back(month);
  return months;
}

std::vector<std::string> log_hint_lines(const std::string& program, const std::string& path,
                                        const LogShape& shape, std::optional<int> month_asked) {
  std::vector<std::string> lines;
  if (!shape.readable) return lines;
  if (month_asked) {
    const std::vector<int> months = months_with_fees(shape);
    if (months.empty()) {
      lines.push_back(path + " holds no fees for any month (" +
                      (shape.size == 0 ? std::string("it is empty") : "its first record has no fee") + ")");
    } else {
      const int example = shape.last_month != 0 ? shape.last_month : months.back();
      lines.push_back(path + " holds no fees for month " + std::to_string(*month_asked) +
                      "; it holds month" + (months.size() > 1 ? "s " : " ") + list(months) +
                      " (its years are not read)");
      lines.push_back("choose one as the program's argument, for example: " + program + " " +
                      std::to_string(example) + " (without one it takes today's month; --date=" +
                      "YYYY-MM-DD sets today, for the day counts of a month gone by)");
    }
  }
  if (shape.ends == LogShape::Ends::kLfOnly) {
    lines.push_back(path + ": its lines end in LF alone (the first is " + std::to_string(shape.line_bytes) +
                    " bytes), but the program reads 56-byte records that end in CR LF, so it reads " +
                    "their fields at the wrong places; convert it first, for example: sed 's/$/\\r/' " +
                    path + " > TELFEE.TEL (or unix2dos)");
  } else if (shape.ends == LogShape::Ends::kStray) {
    lines.push_back(path + ": record " + std::to_string(shape.bad_record + 1) + " (line " +
                    std::to_string(shape.bad_record + 1) + ") does not end in CR LF at its bytes 55 and 56" +
                    (shape.size % 56 == 0 ? std::string()
                                          : " (the log is " + std::to_string(shape.size) +
                                                " bytes, not a whole number of 56-byte records)") +
                    ": a byte was added or lost there, and the records after it are read at the wrong " +
                    "places; make each line 54 characters, then CR LF");
  }
  return lines;
}

std::vector<std::string> log_hints_after_run(const std::string& program, int status,
                                             const std::vector<std::string>& program_words,
                                             const LogLayout& layout, const LogEndsSeen* seen) {
  std::string path = pc98::libc::first_file_read();
  if (path.empty() || layout.decimal == nullptr) return {};
  if (path[0] != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) != nullptr) path = std::string(cwd) + "/" + (path.rfind("./", 0) == 0 ? path.substr(2) : path);
  }
  // The program's own end without data: its status, with no second word
  // (two words are its input error), and no fee for the month it took. Only
  // then are the fees read again.
  const bool without_data = status == exit_status::kProgramError && program_words.size() <= 1;
  const LogShape shape = read_log_shape(path, layout, without_data, seen);
  std::optional<int> month;
  if (without_data) {
    const int asked = program_words.empty()
                          ? pc98::libc::localtime_now().month
                          : static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(
                                layout.decimal(program_words[0].c_str(), program_words[0].size()))));
    const auto it = shape.fees.find(asked);
    if (it == shape.fees.end() || it->second == 0) month = asked;
  }
  return log_hint_lines(program, path, shape, month);
}

}  // namespace host
