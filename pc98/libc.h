// The program's small C runtime: console output, file streams on DOS paths,
// the environment, local time, rand, exit and the assertion end.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc98::libc {

// A stream; text mode unless the mode holds "b". What it holds is the
// runtime's own.
struct FILE;

FILE* out();   // standard output, DOS handle 1: the console
FILE* err();   // standard error, DOS handle 2: the console

// Files open DOS paths (see pc98/dos_path.h). Text-mode streams write "\n"
// as CR LF and drop CR when reading. Only regular files open; a FIFO, a
// device or a directory is no file (see pc98/host_file.h). "w" and "w+"
// write a new file that replaces the old one whole when it is closed; the
// run's other streams on the old file then read the new one.
FILE* fopen(const char* dos_path, const char* mode);
int fclose(FILE* stream);
long ftell(FILE* stream);

// SEEK_SET, SEEK_CUR and SEEK_END. A seek may go past the end; a read
// there gives nothing.
int fseek(FILE* stream, long offset, int whence);
size_t fread(void* buffer, size_t size, size_t count, FILE* stream);
size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream);
char* fgets(char* buffer, int size, FILE* stream);
int fgetc(FILE* stream);
int fputc(int ch, FILE* stream);
int fputs(const char* text, FILE* stream);
int fflush(FILE* stream);
int feof(FILE* stream);
int ferror(FILE* stream);
int fprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vfprintf(FILE* stream, const char* format, va_list args);
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int rename(const char* from, const char* to);  // DOS paths; replaces an existing target
int remove(const char* dos_path);

// The host's environment, its values in Shift-JIS (see pc98/host_text.h).
const char* getenv(const char* name);

// Local time: the host's clock, or a fixed clock set by the host.
struct LocalTime {
  int year, month, day, hour, minute, second;  // month 1-12, day 1-31
};
int32_t time();               // calendar time in seconds
LocalTime localtime_now();
void set_fixed_clock(const LocalTime& t);
void use_host_clock();

// Whether c is the first byte of a two-byte Shift-JIS character, as the
// Japanese DOS C runtimes' iskanji answers.
int iskanji(int c);

// The classic DOS C runtime generator: 0 to 32767.
int rand();
void srand(unsigned seed);

// The ordinary heap of the data segment (tests may make it fail).
void* malloc(size_t bytes);
void free(void* block);
void set_malloc_failure_after(int successful_calls);  // -1: never fail

// Every stream closed, as DOS closes a program's files when it ends: files
// written take their names.
void close_all_files();
// End the run: close the streams, then unwind to the host with the status.
[[noreturn]] void exit(int status);
// A failed assertion: the text to standard error, then an abnormal end
// (status 3); a file still being written is removed, never half-named.
[[noreturn]] void assertion_failed(const char* text);
// From a signal handler: the files still being written are removed.
void discard_unfinished_files();

// What the runtime could not open for reading, kept for the host to tell a
// person (the program is only told that there is no such file).
struct FailedRead {
  std::string dos_path;   // as the program gave it (Shift-JIS)
  std::string host_path;  // empty when the DOS path names no host path
  bool exists = false;    // something is there, but it was refused
  std::string reason;
};
const std::vector<FailedRead>& failed_reads();
bool opened_a_file_for_reading();
// Lines for the host to tell a person about text that could not cross to
// the machine as it was (an environment value Shift-JIS cannot hold).
const std::vector<std::string>& host_notes();

// The transcript: every byte written to handles 1 and 2, in order, as
// formatted (line ends are single 0Ah bytes). The runtime keeps none of it:
// each write goes to the attached sink as it is made, and nowhere while none
// is attached (the default). Like the front end, a sink stays attached across
// a machine reset, and is told of it.
class TranscriptSink {
 public:
  virtual ~TranscriptSink() = default;
  virtual void transcript_write(const char* bytes, size_t n) = 0;
  // The machine was reset: what follows is a new run's transcript.
  virtual void transcript_restart() {}
};
void attach_transcript(TranscriptSink* sink);  // null detaches
TranscriptSink* transcript_sink();

// Bytes written to DOS handle 1 or 2 by any path (the streams above or the
// DOS write functions): to the transcript and to the front end, as given.
// The caller then hands them to the console device.
void record_console_output(int handle, const char* bytes, size_t n);

// Machine reset: close the files, restart the transcript, host clock, reseed.
void libc_reset();

}  // namespace pc98::libc
