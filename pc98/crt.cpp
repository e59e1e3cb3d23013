// C runtime (placeholder).
#include "pc98/crt.h"

#include <cstdlib>

#include "pc98/machine.h"

namespace pc98::crt {
// Answers the stream, clock and random-number calls with fixed results: no file opens, reads
// deliver nothing and formatted output is dropped. The environment and heap calls go straight to
// the host's C library. Both ways of ending the run throw ProgramEnd, so control unwinds through
// the callers instead of returning to them.
struct FILE {};
// Each function has its own static object, so the two streams differ in address and their pointers
// stay valid throughout the run.
FILE* out() { static FILE f; return &f; }
FILE* err() { static FILE f; return &f; }
FILE* fopen(const char*, const char*) { return nullptr; }
int fclose(FILE*) { return 0; }
int fseek(FILE*, long, int) { return -1; }
long ftell(FILE*) { return -1; }
size_t fread(void*, size_t, size_t, FILE*) { return 0; }
size_t fwrite(const void*, size_t, size_t, FILE*) { return 0; }
char* fgets(char*, int, FILE*) { return nullptr; }
int fgetc(FILE*) { return -1; }
int fputc(int c, FILE*) { return c; }
int fputs(const char*, FILE*) { return 0; }
int fflush(FILE*) { return 0; }
int feof(FILE*) { return 1; }
int ferror(FILE*) { return 0; }
int fprintf(FILE*, const char*, ...) { return 0; }
int vfprintf(FILE*, const char*, va_list) { return 0; }
int printf(const char*, ...) { return 0; }
int rename(const char*, const char*) { return -1; }
int remove(const char*) { return -1; }
const char* getenv(const char* n) { return std::getenv(n); }
int32_t time() { return 0; }
LocalTime localtime_now() { return LocalTime{1996, 1, 1, 0, 0, 0}; }
void set_fixed_clock(const LocalTime&) {}
void use_host_clock() {}
int rand() { return 0; }
void srand(unsigned) {}
void* malloc(size_t n) { return std::malloc(n); }
void free(void* p) { std::free(p); }
void set_malloc_failure_after(int) {}
void exit(int status) { throw ProgramEnd{status, false}; }
// The true flag tells this end from exit(3), which passes false.
void assertion_failed(const char*) { throw ProgramEnd{3, true}; }
const std::string& transcript() { static std::string t; return t; }
void crt_reset() {}
}  // namespace pc98::crt
