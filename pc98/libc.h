// The program's small C runtime: console output, file streams on DOS paths,
// the environment, local time, rand, exit and the assertion end. What only
// the host does with it (the clock, the transcript, the files at the end) is
// in pc98/libc_host.h.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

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

// Local time: the host's clock, or a fixed clock the host set
// (pc98/libc_host.h).
struct LocalTime {
  int year, month, day, hour, minute, second;  // month 1-12, day 1-31
};
int32_t time();               // calendar time in seconds
LocalTime localtime_now();

// Whether c is the first byte of a two-byte Shift-JIS character, as the
// Japanese DOS C runtimes' iskanji answers.
int iskanji(int c);

// The classic DOS C runtime generator: 0 to 32767.
int rand();
void srand(unsigned seed);

// The ordinary heap of the data segment (tests may make it fail,
// pc98/libc_host.h).
void* malloc(size_t bytes);
void free(void* block);

// End the run: close the streams, then unwind to the host with the status.
[[noreturn]] void exit(int status);
// A failed assertion: the text to standard error, then an abnormal end
// (pc98::AssertionFailed); a file still being written is removed, never
// half-named.
[[noreturn]] void assertion_failed(const char* text);

}  // namespace pc98::libc
