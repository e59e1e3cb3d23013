// Writing and reading the summary file rukosa.dat.
#include "program/app/summary_file.h"

#include <cstdint>
#include <cstring>

#include "program/app/decimal.h"
#include "program/app/stats.h"
#include "program/app/wrap32.h"
#include "pc98/libc.h"

namespace libc = pc98::libc;

namespace {

constexpr int kLineBufferSize = 256;  // a line of at most 255 characters
const char config_name[] = "rukosa.cfg";
const char summary_name[] = "rukosa.dat";
// The new file is written under this name beside the old one, then renamed
// over it, so that the host program never finds a half-written summary.
const char temporary_name[] = "rukosa.$$$";
static_assert(sizeof temporary_name == sizeof summary_name);

// Lines 2 to 11: the ten totals and their labels.
struct SummaryLine {
  MonthTotals MonthlyStats::*month;
  int32_t MonthTotals::*figure;
  const char* label;
};

const SummaryLine total_lines[] = {
    {&MonthlyStats::current, &MonthTotals::phone_fee, "今月の電話料金"},
    {&MonthlyStats::current, &MonthTotals::connect_minutes, "　　　通話時間"},
    {&MonthlyStats::current, &MonthTotals::connect_charge, "　　　課金"},
    {&MonthlyStats::current, &MonthTotals::logins, "　　　ログイン回数"},
    {&MonthlyStats::current, &MonthTotals::early_logins, "　　　早朝ログイン回数"},
    {&MonthlyStats::previous, &MonthTotals::phone_fee, "先月の電話料金"},
    {&MonthlyStats::previous, &MonthTotals::connect_minutes, "　　　通話時間"},
    {&MonthlyStats::previous, &MonthTotals::connect_charge, "　　　課金"},
    {&MonthlyStats::previous, &MonthTotals::logins, "　　　ログイン回数"},
    {&MonthlyStats::previous, &MonthTotals::early_logins, "　　　早朝ログイン回数"},
};

bool is_separator(char c) {
  // A CR left on the line by a file with odd line ends ends the word too.
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The directory prefix: the first word of rukosa.cfg's first line, copied
// into prefix. False when there is no file, no line, no word, or a word so
// long that it and a file name would not fit the line buffer.
bool read_prefix(char (&prefix)[kLineBufferSize]) {
  libc::FILE* config = libc::fopen(config_name, "r");
  if (config == nullptr) return false;
  char line[kLineBufferSize];
  const bool have_line = libc::fgets(line, sizeof line, config) != nullptr;
  libc::fclose(config);
  if (!have_line) return false;

  const char* word = line;
  while (*word != '\0' && is_separator(*word)) ++word;
  size_t length = 0;
  while (word[length] != '\0' && !is_separator(word[length])) ++length;
  if (length == 0) return false;
  if (length + sizeof summary_name > sizeof prefix) return false;
  std::memcpy(prefix, word, length);
  prefix[length] = '\0';
  return true;
}

// Writes the eleven lines to a new file at path; false when the file cannot
// be created or any write fails.
bool write_summary(const char* path) {
  libc::FILE* file = libc::fopen(path, "w");
  if (file == nullptr) return false;
  bool ok = libc::fprintf(file, "%d\t月\n", stats.month) >= 0;
  for (const SummaryLine& entry : total_lines) {
    const int32_t value = (stats.*entry.month).*entry.figure;
    ok = ok && libc::fprintf(file, "%ld\t%s\n", static_cast<long>(value), entry.label) >= 0;
  }
  ok = ok && libc::fflush(file) == 0 && libc::ferror(file) == 0;
  ok = libc::fclose(file) == 0 && ok;
  return ok;
}

// Reads one line into line and gives its leading number; a missing line
// gives 0. The rest of a line too long for the buffer is passed over, so
// that the next read starts at the next line. Read byte by byte: a NUL byte
// inside a line would hide its line end from a look at the text, and the
// line after it would be lost.
int32_t read_number(libc::FILE* file, char (&line)[kLineBufferSize]) {
  int c = libc::fgetc(file);
  if (c == -1) return 0;
  size_t length = 0;
  for (; c != '\n' && c != -1; c = libc::fgetc(file))
    if (length + 1 < sizeof line) line[length++] = static_cast<char>(c);
  line[length] = '\0';
  return decimal_value(line);
}

}  // namespace

void export_summary() {
  char summary_path[kLineBufferSize];
  if (!read_prefix(summary_path)) return;
  char temporary_path[kLineBufferSize];
  std::strcpy(temporary_path, summary_path);
  std::strcat(summary_path, summary_name);
  std::strcat(temporary_path, temporary_name);

  if (write_summary(temporary_path) && libc::rename(temporary_path, summary_path) == 0) return;
  // The old summary stays as it was; the partial new one goes.
  libc::remove(temporary_path);
}

void import_summary() {
  libc::FILE* file = libc::fopen(summary_name, "r");
  if (file == nullptr) return;
  char line[kLineBufferSize];
  // The whole number must name the month: a first line of 65539 is not March.
  if (read_number(file, line) != stats.month) {
    libc::fclose(file);
    return;
  }
  int32_t values[10];
  for (int32_t& value : values) value = read_number(file, line);
  libc::fclose(file);

  int i = 0;
  for (const SummaryLine& entry : total_lines) {
    int32_t& total = (stats.*entry.month).*entry.figure;
    total = plus32(total, values[i++]);
  }
}
