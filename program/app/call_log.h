// The call log TELFEE.TEL: where it is looked for, the open stream, and the
// byte columns of the fields of its 56-byte records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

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

// Reads the field of record `record` of the log: a seek to its byte and a read of its
// width, into a word (byte k of the field in bits 8k to 8k + 7, zero bytes
// past those read; decimal_value takes it as it is). False when the field
// begins beyond the end of the log; a field cut short by the end keeps the
// bytes that are there. Inline, as the runtime's seek and short read are,
// so that the field's bytes go from the stream's window to a register.
[[gnu::always_inline]] inline bool read_log_field(pc98::libc::FILE* log, long record,
                                                  LogField field, uint64_t& bytes) {
  bytes = 0;
  if (pc98::libc::fseek(log, kRecordSize * record + field.column, SEEK_SET) != 0) return false;
  return pc98::libc::fread_word(bytes, field.width, log) > 0;
}

// Forget the stream (the machine reset has closed it), for tests.
void call_log_reset();
