// The call log TELFEE.TEL: where it is looked for, the open stream, and the
// byte columns of the fields of its 56-byte records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "pc98/libc.h"

// Record i of the log begins at byte kRecordSize * i.
constexpr long kRecordSize = 56;

// A field of a record: its first byte column and its width.
struct LogField {
  long column;
  size_t width;
};
constexpr LogField kCallMonth{5, 2};
constexpr LogField kCallDay{8, 2};
constexpr LogField kStartHour{11, 2};
constexpr LogField kConnHours{20, 2};
constexpr LogField kConnMinutes{23, 2};
constexpr LogField kConnSeconds{26, 2};
constexpr LogField kFee{30, 4};

// The log, open for reading from start-up to the end of the run.
extern pc98::libc::FILE* log_stream;

// Looks in the directory named by TELFEE, then the current directory, then
// the program's own directory (from program_path, the first command-line
// word), and keeps the first that opens. Without a log it writes the message
// and ends the program with status 1.
void open_call_log(const char* program_path);

// The path tried in each place; false when the place gives none (TELFEE not
// set, or a path longer than the 130-byte buffer holds).
bool telfee_dir_path(char (&path)[130]);
bool program_dir_path(const char* program_path, char (&path)[130]);

// The path of the first place tried: the TELFEE path when that place gives
// one, else TELFEE.TEL in the current directory. The host stands a log of
// any name in there.
const char* first_log_path();

// Every field the program reads; the bytes from the first one's column to
// the last one's end are a record's span.
constexpr LogField kLogFields[] = {kCallMonth, kCallDay,     kStartHour,  kConnHours,
                                   kConnMinutes, kConnSeconds, kFee};
constexpr long kSpanStart = [] {
  long c = kLogFields[0].column;
  for (const LogField& f : kLogFields) c = f.column < c ? f.column : c;
  return c;
}();
constexpr size_t kSpanLength = [] {
  long end = 0;
  for (const LogField& f : kLogFields) {
    const long e = f.column + static_cast<long>(f.width);
    end = e > end ? e : end;
  }
  return static_cast<size_t>(end - kSpanStart);
}();

// The fields of one record as reads of each field give them: the stream put
// at the field's byte and the field's width read, in text mode, so that a
// CR is dropped and the byte after it taken; a field cut short by the end
// keeps the bytes that are there. A field is in the log when such a read
// gets at least one byte; as a read can only get a byte where one lies at
// or after its start, the fields in the log are those before a column.
struct LogRecord {
  long end = 0;  // a field is in the log when its column is below this
  // Each field's bytes at its column less kSpanStart, zero past those read.
  unsigned char span[kSpanLength] = {};

  bool has(LogField field) const { return field.column < end; }
  // The field's bytes in a word, byte k in bits 8k to 8k + 7 (as
  // decimal_value takes them). Loaded in the field's own width: a load that
  // reaches past the bytes the read has just stored cannot take them from
  // the store and waits for it.
  [[gnu::always_inline]] uint64_t bytes(LogField field) const {
    const unsigned char* at = span + (field.column - kSpanStart);
    if (field.width == 2) {
      uint16_t w;
      std::memcpy(&w, at, sizeof w);
      return w;
    }
    if (field.width == 4) {
      uint32_t w;
      std::memcpy(&w, at, sizeof w);
      return w;
    }
    uint64_t w = 0;
    std::memcpy(&w, at, field.width < 8 ? field.width : 8);
    return w;
  }
};

// Reads record `record` of the log. The usual record is one seek and one
// read of its span, which ftell shows took no CR out; any other is read as
// it must be (read_log_record_slowly).
void read_log_record_slowly(pc98::libc::FILE* log, long record, LogRecord& r);
[[gnu::always_inline]] inline void read_log_record(pc98::libc::FILE* log, long record,
                                                   LogRecord& r) {
  const long at = kRecordSize * record + kSpanStart;
  if (pc98::libc::fseek(log, at, SEEK_SET) == 0 &&
      pc98::libc::fread(r.span, 1, kSpanLength, log) == kSpanLength &&
      pc98::libc::ftell(log) == at + static_cast<long>(kSpanLength)) [[likely]] {
    r.end = kSpanStart + static_cast<long>(kSpanLength);
    return;
  }
  read_log_record_slowly(log, record, r);
}

// Forget the stream (the machine reset has closed it), for tests.
void call_log_reset();
