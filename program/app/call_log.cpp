// Finding and opening the call log, and reading a record's fields.
#include "program/app/call_log.h"

#include <cstdio>
#include <cstring>

namespace libc = pc98::libc;

libc::FILE* log_stream = nullptr;

namespace {

constexpr const char kLogName[] = "TELFEE.TEL";
constexpr size_t kPathBuffer = 130;

bool is_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Where the last separator character of text ends (0 when there is none),
// read as Shift-JIS characters: the second byte of a two-byte character
// such as ソ (83h 5Ch) is part of it, never a "\".
size_t after_last_separator(const char* text, size_t length) {
  size_t after = 0;
  for (size_t i = 0; i < length; ++i) {
    if (libc::iskanji(static_cast<unsigned char>(text[i])) && i + 1 < length) {
      ++i;
      continue;
    }
    if (is_separator(text[i])) after = i + 1;
  }
  return after;
}

// dir (dir_length bytes), the separator when wanted, then the log's name,
// into path. A result that would not fit is refused rather than cut: a cut
// path could open some other file.
bool compose(const char* dir, size_t dir_length, bool add_separator,
             char (&path)[kPathBuffer]) {
  const size_t name_length = sizeof kLogName - 1;
  const size_t total = dir_length + (add_separator ? 1 : 0) + name_length;
  if (total + 1 > kPathBuffer) return false;
  std::memcpy(path, dir, dir_length);
  size_t at = dir_length;
  if (add_separator) path[at++] = '\\';
  std::memcpy(path + at, kLogName, name_length + 1);
  return true;
}

}  // namespace

bool telfee_dir_path(char (&path)[kPathBuffer]) {
  const char* dir = libc::getenv("TELFEE");
  if (dir == nullptr) return false;
  const size_t length = std::strlen(dir);
  // An empty value gets the separator too: \TELFEE.TEL, the root of the drive.
  const bool add = length == 0 || after_last_separator(dir, length) != length;
  return compose(dir, length, add, path);
}

bool program_dir_path(const char* program_path, char (&path)[kPathBuffer]) {
  const size_t dir_length = after_last_separator(program_path, std::strlen(program_path));
  return compose(program_path, dir_length, false, path);
}

const char* first_log_path() {
  static char path[kPathBuffer];
  if (telfee_dir_path(path)) return path;
  return kLogName;
}

void open_call_log(const char* program_path) {
  char path[kPathBuffer];
  log_stream = nullptr;
  if (telfee_dir_path(path)) log_stream = libc::fopen(path, "r");
  if (log_stream == nullptr) log_stream = libc::fopen(kLogName, "r");
  if (log_stream == nullptr && program_dir_path(program_path, path))
    log_stream = libc::fopen(path, "r");
  if (log_stream == nullptr) {
    libc::printf("TELFEE.TELがありません！\n");
    libc::exit(1);
  }
}

// A record at the end of the log, or one with a CR among its fields: each
// field read by itself at its byte (a field that lies past the log's end is
// then known to be so without another read).
void read_log_record_slowly(libc::FILE* log, long record, LogRecord& r) {
  std::memset(r.span, 0, sizeof r.span);
  r.end = 0;
  const long at = kRecordSize * record + kSpanStart;
  if (libc::fseek(log, at, SEEK_SET) != 0) return;
  const size_t got = libc::fread(r.span, 1, kSpanLength, log);
  if (libc::ftell(log) == at + static_cast<long>(got)) {
    // No CR taken out: the span's bytes as they lie, up to the end.
    std::memset(r.span + got, 0, sizeof r.span - got);
    r.end = kSpanStart + static_cast<long>(got);
    return;
  }
  std::memset(r.span, 0, sizeof r.span);
  for (const LogField& field : kLogFields) {
    unsigned char* into = r.span + (field.column - kSpanStart);
    if (libc::fseek(log, kRecordSize * record + field.column, SEEK_SET) != 0) continue;
    const size_t n = libc::fread(into, 1, field.width, log);
    std::memset(into + n, 0, field.width - n);
    if (n > 0 && field.column >= r.end) r.end = field.column + 1;
  }
}

void call_log_reset() { log_stream = nullptr; }
