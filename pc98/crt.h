// The program's small C runtime: console output, file streams on DOS paths,
// the environment, local time, rand, exit and the assertion end.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc98::crt {

struct FILE;  // a stream; text mode unless the mode holds "b"

FILE* out();   // standard output, DOS handle 1: the console
FILE* err();   // standard error, DOS handle 2: the console

// Files open DOS paths (see pc98/dos_path.h). Text-mode streams write "\n"
// as CR LF and drop CR when reading.
FILE* fopen(const char* dos_path, const char* mode);
int fclose(FILE* stream);
int fseek(FILE* stream, long offset, int whence);  // SEEK_SET, SEEK_CUR, SEEK_END
long ftell(FILE* stream);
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

const char* getenv(const char* name);  // the host's environment

// Local time: the host's clock, or a fixed clock set by the host.
struct LocalTime {
  int year, month, day, hour, minute, second;  // month 1-12, day 1-31
};
int32_t time();               // calendar time in seconds
LocalTime localtime_now();
void set_fixed_clock(const LocalTime& t);
void use_host_clock();

// The classic DOS C runtime generator: 0 to 32767.
int rand();
void srand(unsigned seed);

// The ordinary heap of the data segment (tests may make it fail).
void* malloc(size_t bytes);
void free(void* block);
void set_malloc_failure_after(int successful_calls);  // -1: never fail

// End the run: flush the streams, then unwind to the host with the status.
[[noreturn]] void exit(int status);
// A failed assertion: the text to standard error, then an abnormal end
// (status 3).
[[noreturn]] void assertion_failed(const char* text);

// Everything written to handles 1 and 2 since the last reset, in order, as
// formatted (line ends are single 0Ah bytes).
const std::string& transcript();

// Bytes written to DOS handle 1 or 2 by any path (the streams above or the
// DOS write functions): into the transcript and to the front end, as given.
// The caller then hands them to the console device.
void record_console_output(int handle, const char* bytes, size_t n);

// Machine reset: close the files, clear the transcript, host clock, reseed.
void crt_reset();

}  // namespace pc98::crt
