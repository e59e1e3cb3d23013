// The host's hints about the call log after a run.
#include "host/log_hints.h"

#include <algorithm>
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
bool field(const std::string& rec, const LogLayout& l, long column, size_t width, int32_t& value) {
  if (column >= static_cast<long>(rec.size())) return false;
  const size_t n = std::min(width, rec.size() - static_cast<size_t>(column));
  value = l.decimal(rec.data() + column, n);
  return true;
}

std::string list(const std::vector<int>& months) {
  std::string s;
  for (size_t i = 0; i < months.size(); ++i)
    s += (i == 0 ? "" : i + 1 == months.size() ? " and " : ", ") + std::to_string(months[i]);
  return s;
}

}  // namespace

LogShape read_log_shape(const std::string& path, const LogLayout& l) {
  LogShape shape;
  if (l.decimal == nullptr || l.record_size <= 2) return shape;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return shape;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return shape;
  }
  // Read as far as the size the file gives, as the program reads it, a
  // block of whole records at a time.
  shape.readable = true;
  shape.size = static_cast<long long>(st.st_size);
  const long long size = shape.size;
  const size_t record = static_cast<size_t>(l.record_size);
  std::string block(record * 1024, '\0');
  bool summing = true;  // the first pass, up to and with the first record whose fee is 0
  bool ends_checked = false;
  long long i = 0;
  for (long long at = 0; at < size && (summing || shape.ends == LogShape::Ends::kCrLf);) {
    const size_t want = static_cast<size_t>(std::min<long long>(static_cast<long long>(block.size()), size - at));
    const ssize_t got = ::pread(fd, block.data(), want, at);
    if (got <= 0) break;
    // A short read short of the end: its whole records now, the rest again.
    size_t taken = static_cast<size_t>(got);
    if (at + got < size && taken % record != 0) taken -= taken % record;
    if (taken == 0) break;
    const std::string_view bytes(block.data(), taken);
    if (!ends_checked) {
      // Lines that end in LF alone: the first one, not 56 bytes long.
      ends_checked = true;
      const size_t lf = bytes.find('\n');
      if (lf != std::string_view::npos && lf != record - 1 && (lf == 0 || bytes[lf - 1] != '\r')) {
        shape.ends = LogShape::Ends::kLfOnly;
        shape.line_bytes = static_cast<long long>(lf) + 1;
      }
    }
    for (size_t off = 0; off < bytes.size(); off += record, ++i) {
      const std::string rec(bytes.substr(off, record));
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
      if (shape.ends == LogShape::Ends::kCrLf &&
          (rec.size() != record || rec[record - 2] != '\r' || rec[record - 1] != '\n')) {
        shape.ends = LogShape::Ends::kStray;
        shape.bad_record = i;
      }
    }
    at += static_cast<long long>(taken);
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
                                             const LogLayout& layout) {
  std::string path = pc98::libc::first_file_read();
  if (path.empty() || layout.decimal == nullptr) return {};
  if (path[0] != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) != nullptr) path = std::string(cwd) + "/" + (path.rfind("./", 0) == 0 ? path.substr(2) : path);
  }
  const LogShape shape = read_log_shape(path, layout);
  // The program's own end without data: its status, with no second word
  // (two words are its input error), and no fee for the month it took.
  std::optional<int> month;
  if (status == exit_status::kProgramError && program_words.size() <= 1) {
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
