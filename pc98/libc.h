// The program's small C runtime: console output, file streams on DOS paths,
// the environment, local time, rand, exit and the assertion end.
#pragma once
#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pc98::libc {

// A stream; text mode unless the mode holds "b". The runtime keeps all of
// it; these members are what the inline read path below needs: the file's
// bytes that are in memory (the stream's cache, a window of the file) and
// the position.
struct FILE {
  const char* window = nullptr;  // file bytes window_off .. window_off + window_len - 1
  int64_t window_off = 0;
  size_t window_len = 0;
  // The window offsets at which a read of up to 8 bytes stays inside it
  // (window_len - 7, or 0): one comparison decides the inline read. 0 while
  // eof is set, so that a seek into the window need not clear it.
  size_t window_room = 0;
  int64_t pos = 0;        // raw offset of the next read or write
  bool text = true;
  bool eof = false;
  bool error = false;
};

namespace detail {
// The whole of fseek and fread, for every case the inline paths leave.
int fseek_any(FILE* stream, long offset, int whence);
size_t fread_any(void* buffer, size_t size, size_t count, FILE* stream);
constexpr int kSeekSet = 0;  // SEEK_SET
constexpr size_t kInlineRead = 8;  // bytes a read may take inline
// 1 for each 16-bit word (two bytes read, low byte first) that holds a CR:
// one look decides whether a short read must drop one.
extern const std::array<uint8_t, 65536> kWordHasCr;
}  // namespace detail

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

// fseek (SEEK_SET, SEEK_CUR, SEEK_END) and fread. The call log is read a few
// bytes at a time at computed offsets, millions of times a run: a seek from
// the start into the in-memory window and a short byte read there cost no
// call into the runtime. (Only a file's stream has a window; the read that
// follows such a seek asks the same question of the window, which the
// compiler then asks once.)
[[gnu::always_inline]] inline int fseek(FILE* stream, long offset, int whence) {
  if (whence == detail::kSeekSet && offset >= 0 && stream != nullptr) [[likely]] {
    if (static_cast<uint64_t>(offset - stream->window_off) < stream->window_room) [[likely]] {
      stream->pos = offset;  // eof is not set (window_room)
      return 0;
    }
  }
  return detail::fseek_any(stream, offset, whence);
}

// A read of 1 to 8 bytes (count) into a word, byte k of what was read in
// bits 8k to 8k + 7 and zero above: what fread(&word, 1, count, stream)
// gives on this little-endian machine, but kept in a register, so that a
// field of a record goes from the window to the caller without a trip
// through memory.
[[gnu::always_inline]] inline size_t fread_word(uint64_t& word, size_t count, FILE* stream) {
  if (count >= 1 && count <= detail::kInlineRead && stream != nullptr) [[likely]] {
    const uint64_t rel = static_cast<uint64_t>(stream->pos - stream->window_off);
    if (rel < stream->window_room) [[likely]] {
      uint64_t w = 0;
      std::memcpy(&w, stream->window + rel, count);
      // In text mode a CR is dropped: a field with one is left to the full
      // read. Up to four bytes are looked up two at a time; more are looked
      // at at once (a top bit is set where a byte is 0Dh). The zero bytes
      // past those read never match.
      bool cr;
      if (count <= 2) {
        cr = detail::kWordHasCr[w] != 0;
      } else if (count <= 4) {
        cr = (detail::kWordHasCr[w & 0xFFFF] | detail::kWordHasCr[w >> 16]) != 0;
      } else {
        const uint64_t x = w ^ 0x0D0D0D0D0D0D0D0Dull;
        cr = ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0;
      }
      if (!cr || !stream->text) [[likely]] {
        stream->pos += static_cast<int64_t>(count);
        word = w;
        return count;
      }
    }
  }
  uint64_t w = 0;
  const size_t got = detail::fread_any(&w, 1, count, stream);
  word = w;
  return got;
}

[[gnu::always_inline]] inline size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
  if (size == 1 && count >= 1 && count <= detail::kInlineRead) {
    uint64_t w;
    const size_t got = fread_word(w, count, stream);
    std::memcpy(buffer, &w, got);
    return got;
  }
  return detail::fread_any(buffer, size, count, stream);
}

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
// What the program tried to write on a drive that is a disk image's volume
// (pc98/disk_drive.h): refused, for the image is only read.
struct RefusedWrite {
  std::string dos_path;  // as the program gave it (Shift-JIS)
  char drive = 'C';
};
const std::vector<RefusedWrite>& refused_writes();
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
