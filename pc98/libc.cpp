// The program's C runtime: buffered file streams on DOS paths, the console
// streams, formatted output, environment, local time, rand, heap and exit.
#include "pc98/libc.h"
#include "pc98/libc_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc98/charset.h"
#include "pc98/disk_drive.h"
#include "pc98/dos.h"
#include "pc98/dos_path.h"
#include "pc98/file_reader.h"
#include "pc98/host_file.h"
#include "pc98/host_text.h"
#include "pc98/machine.h"

namespace pc98::libc {

// What the program sees of a stream is its address; the rest is Stream's.
struct FILE {};

namespace {

// A stream's window of its file. The call log is read through it once an
// aggregation: 128 KiB took 11% less time than 64 KiB on ten million
// records (3% on a million), and more gave no more while it held more
// memory. (A window mapped instead of read, each page faulted in once, was
// no faster.)
constexpr size_t kStreamBuffer = 128 * 1024;
constexpr int64_t kCacheAlign = 512;
// A window starts this far before the byte asked for, so that the bytes of
// a fixed-size record read out of column order (a field at its end first,
// then one at its start) come from the same window.
constexpr int64_t kBackMargin = 64;

// One stream. Files keep a read window (the cache: a stretch of the file's
// bytes) and a pending-write run; both address the file by raw byte offset,
// so positioned reads inside the window cost no system call. While writes
// are pending the window is empty.
struct Stream : FILE {
  const char* window = nullptr;  // file bytes window_off .. window_off + window_len - 1
  int64_t window_off = 0;
  size_t window_len = 0;
  int64_t pos = 0;         // raw offset of the next read or write
  bool text = true;
  bool eof = false;
  bool error = false;
  bool console = false;    // DOS handle 1 or 2
  int handle = -1;         // the DOS handle (console) or the host descriptor
  bool can_read = false;
  bool can_write = false;
  bool append = false;
  std::unique_ptr<char[]> cache;  // kStreamBuffer bytes from the first read on, never
                                  // cleared: only the bytes read into it are looked at
  int64_t known_size = 0;  // the file's size when last asked (load_window)
  dev_t dev = 0;           // the host file, to follow it being replaced
  ino_t ino = 0;
  std::string pending;     // bytes written but not yet on the host file
  int write_errno = 0;     // why a write to the host file failed
  int64_t pending_off = 0; // file offset of pending[0]
  host_file::Replacement replacement;  // "w": the new file that replaces the old when closed
  // A file on an image drive (read only; no host descriptor): its volume and entry.
  std::shared_ptr<const disk::Volume> image;
  const disk::FatEntry* image_file = nullptr;
  bool watched = false;  // the first file opened for reading (FirstReadWatch)
  int64_t unshown_off = 0;  // the watched stream's last read, not yet shown
  size_t unshown_len = 0;
};

Stream* impl(FILE* f) { return static_cast<Stream*>(f); }

TranscriptSink* g_transcript = nullptr;
FirstReadWatch* g_first_read_watch = nullptr;

struct Runtime {
  Stream out;
  Stream err;
  std::vector<std::unique_ptr<Stream>> files;
  std::optional<LocalTime> fixed_clock;
  uint32_t seed = 1;
  int malloc_left = -1;  // successful allocations left; -1 unlimited
  std::vector<FailedRead> failed_reads;
  std::vector<FailedWrite> failed_writes;
  std::vector<RefusedWrite> refused_writes;
  bool opened_for_reading = false;
  std::string first_file_read;
  std::map<std::string, std::string> environment;  // values as the machine got them
  std::vector<InexactEnvironmentValue> inexact_environment;
};

Runtime& rt() {
  static Runtime r = [] {
    Runtime x;
    x.out.console = true;
    x.out.handle = 1;
    x.out.can_write = true;
    x.err.console = true;
    x.err.handle = 2;
    x.err.can_write = true;
    return x;
  }();
  return r;
}

// Text-mode line ends as the console device and DOS files hold them.
std::string to_crlf(const char* bytes, size_t n) {
  std::string s;
  s.reserve(n + 8);
  for (size_t i = 0; i < n; ++i) {
    if (bytes[i] == '\n') s.push_back('\r');
    s.push_back(bytes[i]);
  }
  return s;
}

void console_emit(Stream* f, const char* bytes, size_t n) {
  if (n == 0) return;
  record_console_output(f->handle, bytes, n);
  const std::string device = to_crlf(bytes, n);
  dos_console_write(device.data(), device.size());
}

bool flush_pending(Stream* f) {
  size_t done = 0;
  while (done < f->pending.size()) {
    const ssize_t w = ::pwrite(f->handle, f->pending.data() + done, f->pending.size() - done,
                               static_cast<off_t>(f->pending_off + static_cast<int64_t>(done)));
    if (w < 0) {
      if (errno == EINTR) continue;
      f->error = true;
      f->write_errno = errno;
      break;
    }
    done += static_cast<size_t>(w);
  }
  f->pending.clear();
  return !f->error;
}

void set_window(Stream* f, const char* bytes, int64_t offset, size_t length) {
  f->window = bytes;
  f->window_off = offset;
  f->window_len = length;
}
void forget_window(Stream* f) { f->window_len = 0; }

bool file_size(Stream* f, int64_t& size) {
  if (f->image_file != nullptr) {
    size = f->image_file->size;
    return true;
  }
  struct stat st {};
  if (::fstat(f->handle, &st) != 0) return false;
  size = static_cast<int64_t>(st.st_size);
  return true;
}

// The watched stream's last read, shown once the program is done with it
// (before the next read takes its place, or at the stream's close): its
// bytes have been through the processor's cache for the program by then,
// so that looking at them again costs little.
void show_last_read(Stream* f) {
  if (f->unshown_len == 0) return;
  if (g_first_read_watch != nullptr)
    g_first_read_watch->bytes_read(f->unshown_off, f->cache.get(), f->unshown_len);
  f->unshown_len = 0;
}

// Put the window over f->pos: the file's bytes around it read into the
// cache. False at end of file; the window then holds nothing, so that the
// next read asks the file again and sees it as it is by then (grown,
// truncated, or rewritten in place by another program).
bool load_window(Stream* f) {
  if (!f->pending.empty()) flush_pending(f);
  if (!f->cache) f->cache.reset(new char[kStreamBuffer]);
  show_last_read(f);
  int64_t start = std::max<int64_t>(0, f->pos - kBackMargin);
  start -= start % kCacheAlign;
  // Nothing past the size the file has now: a file that makes up bytes as
  // they are read (some /proc files say size 0 and never end) reads as the
  // size it gives, so no read goes on forever. A window that lies inside the
  // size last asked for needs no new question (a file cut since simply gives
  // fewer bytes).
  int64_t size = f->known_size;
  // (Differences, not sums: a position may lie at the far end of a long.)
  if (size - start < static_cast<int64_t>(kStreamBuffer) && !file_size(f, size)) size = 0;
  f->known_size = size;
  size_t limit = 0;
  if (size > start)
    limit = static_cast<size_t>(std::min<int64_t>(size - start, static_cast<int64_t>(kStreamBuffer)));
  size_t got = 0;
  if (f->image_file != nullptr) {
    const long r = disk::read_entry(*f->image, *f->image_file, static_cast<uint64_t>(start), limit,
                                    reinterpret_cast<uint8_t*>(f->cache.get()));
    if (r < 0) f->error = true;
    got = r < 0 ? 0 : static_cast<size_t>(r);
  }
  while (f->image_file == nullptr && got < limit) {
    const ssize_t r = read_file_at(f->handle, f->cache.get() + got, limit - got,
                                   static_cast<off_t>(start + static_cast<int64_t>(got)));
    if (r < 0) {
      if (errno == EINTR) continue;
      f->error = true;
      break;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  if (f->watched) {
    f->unshown_off = start;
    f->unshown_len = got;
  }
  if (f->pos - start < static_cast<int64_t>(got)) {
    set_window(f, f->cache.get(), start, got);
    return true;
  }
  forget_window(f);
  return false;
}

// The window's bytes from f->pos on (loading when needed); 0 at end of file.
size_t available(Stream* f, const char*& at) {
  if (!f->pending.empty()) flush_pending(f);
  int64_t rel = f->pos - f->window_off;
  if (rel < 0 || rel >= static_cast<int64_t>(f->window_len)) {
    if (!load_window(f)) {
      f->eof = true;
      return 0;
    }
    rel = f->pos - f->window_off;
  }
  at = f->window + rel;
  return f->window_len - static_cast<size_t>(rel);
}

// One byte as the stream reads it (CR dropped in text mode), or EOF.
int read_byte(Stream* f) {
  for (;;) {
    const char* at = nullptr;
    if (available(f, at) == 0) return EOF;
    const auto c = static_cast<unsigned char>(*at);
    ++f->pos;
    if (f->text && c == '\r') continue;
    return c;
  }
}

bool readable(Stream* f) {
  if (f == nullptr) return false;
  if (f->console || !f->can_read) {
    f->error = true;
    return false;
  }
  return true;
}

// Put raw bytes at the stream's position (or the end, in append mode).
bool put_raw(Stream* f, const char* bytes, size_t n) {
  if (n == 0) return true;
  if (f->append && f->pending.empty()) {
    int64_t size = 0;
    if (!file_size(f, size)) {
      f->error = true;
      return false;
    }
    f->pos = size;
  }
  if (!f->pending.empty() &&
      f->pos != f->pending_off + static_cast<int64_t>(f->pending.size())) {
    flush_pending(f);
  }
  // No file reaches past the largest offset (a seek may go as far).
  if (static_cast<uint64_t>(std::numeric_limits<int64_t>::max() - f->pos) < n) {
    f->error = true;
    return false;
  }
  if (f->pending.empty()) f->pending_off = f->pos;
  f->pending.append(bytes, n);
  f->pos += static_cast<int64_t>(n);
  forget_window(f);  // the window may no longer match the file
  if (f->pending.size() >= kStreamBuffer) flush_pending(f);
  return !f->error;
}

// Write bytes as the program formatted them.
bool put(Stream* f, const char* bytes, size_t n) {
  if (f == nullptr) return false;
  if (!f->can_write) {
    f->error = true;
    return false;
  }
  if (f->console) {
    console_emit(f, bytes, n);
    return true;
  }
  if (!f->text) return put_raw(f, bytes, n);
  const std::string s = to_crlf(bytes, n);
  return put_raw(f, s.data(), s.size());
}

struct OpenMode {
  bool read = false, write = false, append = false, create = false, truncate = false;
  bool text = true;
};

std::optional<OpenMode> parse_mode(const char* mode) {
  if (mode == nullptr) return std::nullopt;
  OpenMode m;
  switch (mode[0]) {
    case 'r':
      m.read = true;
      break;
    case 'w':
      m.write = m.create = m.truncate = true;
      break;
    case 'a':
      m.write = m.create = m.append = true;
      break;
    default:
      return std::nullopt;
  }
  for (const char* p = mode + 1; *p != '\0'; ++p) {
    if (*p == '+') {
      m.read = m.write = true;
    } else if (*p == 'b') {
      m.text = false;
    } else if (*p == 't') {
      m.text = true;
    } else {
      return std::nullopt;
    }
  }
  return m;
}

int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void note_failed_read(const char* dos_path, const std::string& host_path,
                      const host_file::Failure& why) {
  for (const FailedRead& r : rt().failed_reads)
    if (r.dos_path == dos_path && r.host_path == host_path) return;
  rt().failed_reads.push_back(FailedRead{dos_path, host_path, why.exists, why.reason});
}

void note_failed_write(const std::string& path, const std::string& reason, bool dos_path = false) {
  for (const FailedWrite& w : rt().failed_writes)
    if (w.path == path && w.reason == reason) return;
  rt().failed_writes.push_back(FailedWrite{path, reason, dos_path});
}

// A file on an image drive: read only, from the volume's tree.
FILE* open_on_image(const char* dos_path, const OpenMode& m, const ImagePlace& place) {
  if (m.write) {
    rt().refused_writes.push_back(RefusedWrite{dos_path, place.drive});
    return nullptr;
  }
  if (place.entry < 0 || place.volume->entries[static_cast<size_t>(place.entry)].directory) {
    note_failed_read(dos_path, "", host_file::Failure{});
    return nullptr;
  }
  auto f = std::make_unique<Stream>();
  f->image = place.volume;
  f->image_file = &place.volume->entries[static_cast<size_t>(place.entry)];
  f->text = m.text;
  f->can_read = true;
  rt().opened_for_reading = true;
  FILE* raw = f.get();
  rt().files.push_back(std::move(f));
  return raw;
}

}  // namespace

void record_console_output(int handle, const char* bytes, size_t n) {
  if (n == 0) return;
  if (g_transcript != nullptr) g_transcript->transcript_write(bytes, n);
  if (FrontEnd* fe = front_end()) fe->console_output(handle, bytes, n);
}

FILE* out() { return &rt().out; }
FILE* err() { return &rt().err; }

FILE* fopen(const char* dos_path, const char* mode) {
  if (dos_path == nullptr) return nullptr;
  const std::optional<OpenMode> m = parse_mode(mode);
  if (!m) return nullptr;
  if (std::optional<ImagePlace> place = image_place(dos_path)) return open_on_image(dos_path, *m, *place);
  const std::optional<std::string> host = resolve_dos_path(dos_path);
  if (!host) {
    if (m->read && !m->write) note_failed_read(dos_path, "", host_file::Failure{});
    if (m->truncate) note_failed_write(sjis_to_utf8(dos_path), "no such directory or drive", true);
    return nullptr;
  }
  auto f = std::make_unique<Stream>();
  host_file::Failure why;
  if (m->truncate) {
    // A new file replaces the old one whole when it is closed.
    if (!host_file::begin(*host, m->read, f->replacement, why)) {
      note_failed_write(*host, why.reason);
      return nullptr;
    }
    f->handle = f->replacement.fd;
  } else {
    f->handle = host_file::open_existing(*host, m->write, m->create, why);
    if (f->handle < 0) {
      if (m->read && !m->write) note_failed_read(dos_path, *host, why);
      return nullptr;
    }
  }
  struct stat st {};
  ::fstat(f->handle, &st);
  if (m->read && !m->write) {
    if (!rt().opened_for_reading) {
      rt().first_file_read = *host;
      f->watched = true;
    }
    rt().opened_for_reading = true;
  }
  f->text = m->text;
  f->can_read = m->read;
  f->can_write = m->write;
  f->append = m->append;
  f->dev = st.st_dev;
  f->ino = st.st_ino;
  if (m->append) f->pos = static_cast<int64_t>(st.st_size);
  FILE* raw = f.get();
  rt().files.push_back(std::move(f));
  return raw;
}

namespace {

// The file a replacement was written to now stands under its name: the
// run's other streams on the file it replaced read the new one, as they
// would on DOS, where it is the same file cut and written again.
void follow_replacement(Stream* writer, dev_t old_dev, ino_t old_ino) {
  for (auto& other : rt().files) {
    Stream* s = other.get();
    if (s == writer || s->image_file != nullptr || s->dev != old_dev || s->ino != old_ino) continue;
    if (!s->pending.empty()) flush_pending(s);
    host_file::Failure why;
    const int fd = host_file::open_existing(writer->replacement.path, s->can_write, false, why);
    if (fd < 0) continue;
    struct stat st {};
    ::fstat(fd, &st);
    ::close(s->handle);
    s->handle = fd;
    s->dev = st.st_dev;
    s->ino = st.st_ino;
    forget_window(s);
  }
}

// Closes the stream's host file: a replacement is finished (synced and
// renamed over its name) when everything was written, else abandoned.
bool close_host_file(Stream* f) {
  if (f->image_file != nullptr) return !f->error;
  if (!f->pending.empty()) flush_pending(f);
  if (f->replacement.fd < 0) return ::close(f->handle) == 0 && !f->error;
  if (f->error) {
    note_failed_write(f->replacement.path, f->write_errno != 0 ? std::strerror(f->write_errno)
                                                               : "a write failed");
    host_file::abandon(f->replacement);
    return false;
  }
  struct stat old {};
  const bool had_old = ::stat(f->replacement.path.c_str(), &old) == 0;
  if (!host_file::finish(f->replacement)) {
    note_failed_write(f->replacement.path, std::strerror(errno));
    return false;
  }
  if (had_old) follow_replacement(f, old.st_dev, old.st_ino);
  return true;
}

}  // namespace

int fclose(FILE* stream) {
  if (stream == nullptr) return EOF;
  if (stream == out() || stream == err()) return 0;  // the console stays open for the run
  // Found by address first, so that closing a stream twice is refused safely.
  auto& files = rt().files;
  auto it = std::find_if(files.begin(), files.end(),
                         [stream](const std::unique_ptr<Stream>& p) { return p.get() == stream; });
  if (it == files.end()) return EOF;
  show_last_read(it->get());
  const bool ok = close_host_file(it->get());
  files.erase(it);
  return ok ? 0 : EOF;
}

namespace {

// fseek for every case but the one fseek itself serves.
[[gnu::noinline]] int seek_any(Stream* f, long offset, int whence) {
  if (f == nullptr || f->console) return -1;
  int64_t base = 0;
  switch (whence) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = f->pos;
      break;
    case SEEK_END:
      if (!f->pending.empty()) flush_pending(f);
      if (!file_size(f, base)) return -1;
      break;
    default:
      return -1;
  }
  int64_t target = 0;
  if (__builtin_add_overflow(base, static_cast<int64_t>(offset), &target) || target < 0 ||
      target > std::numeric_limits<long>::max())
    return -1;
  f->pos = target;
  f->eof = false;
  return 0;
}

}  // namespace

int fseek(FILE* stream, long offset, int whence) {
  Stream* f = impl(stream);
  if (whence == SEEK_SET && offset >= 0 && f != nullptr && !f->console) [[likely]] {
    f->pos = offset;
    f->eof = false;
    return 0;
  }
  return seek_any(f, offset, whence);
}

namespace {

// fread for every case but the one fread itself serves.
[[gnu::noinline]] size_t read_any(Stream* f, void* buffer, size_t size, size_t count) {
  size_t want = 0;
  if (size == 0 || count == 0 || __builtin_mul_overflow(size, count, &want)) return 0;
  auto* dst = static_cast<char*>(buffer);
  if (!readable(f)) return 0;
  size_t got = 0;
  while (got < want) {
    const char* at = nullptr;
    const size_t have = available(f, at);
    if (have == 0) break;
    const size_t take = std::min(have, want - got);
    const char* cr = f->text ? static_cast<const char*>(std::memchr(at, '\r', take)) : nullptr;
    if (cr == nullptr) {
      std::memcpy(dst + got, at, take);
      got += take;
      f->pos += static_cast<int64_t>(take);
      continue;
    }
    // Text mode: CR bytes are dropped, so only the bytes kept count.
    size_t used = 0;
    while (used < have && got < want) {
      const char c = at[used++];
      if (c != '\r') dst[got++] = c;
    }
    f->pos += static_cast<int64_t>(used);
  }
  return got / size;
}

// The bytes of a read of 17 to 32 bytes, as two stretches of sixteen, the
// second ending where the read ends (overlapping the first): each field the
// caller then loads lies within one of the two stores, from which the load
// can take it at once.
#if defined(__wasm__) && !defined(__wasm_simd128__)
// Without 16-byte registers (the web build) each stretch is two 8-byte
// words, a CR found among them by the zero-byte test on each word with the
// CRs made zero: element-wise 16-byte vectors would be sixteen compares.
struct Two16 {
  uint64_t head[2], tail[2];
};
[[gnu::always_inline]] inline Two16 load_two16(const char* at, size_t n) {
  Two16 t;
  std::memcpy(t.head, at, sizeof t.head);
  std::memcpy(t.tail, at + n - 16, sizeof t.tail);
  return t;
}
[[gnu::always_inline]] inline bool has_cr(const Two16& t) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kCrs = kOnes * '\r', kHighs = kOnes * 0x80;
  auto zero_byte = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  return (zero_byte(t.head[0] ^ kCrs) | zero_byte(t.head[1] ^ kCrs) | zero_byte(t.tail[0] ^ kCrs) |
          zero_byte(t.tail[1] ^ kCrs)) != 0;
}
#else
using Bytes16 = unsigned char __attribute__((vector_size(16)));
struct Two16 {
  Bytes16 head, tail;
};
[[gnu::always_inline]] inline Two16 load_two16(const char* at, size_t n) {
  Two16 t;
  std::memcpy(&t.head, at, sizeof t.head);
  std::memcpy(&t.tail, at + n - 16, sizeof t.tail);
  return t;
}
[[gnu::always_inline]] inline bool has_cr(const Two16& t) {
  const Bytes16 any = (t.head == '\r') | (t.tail == '\r');
  uint64_t halves[2];
  std::memcpy(halves, &any, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}
#endif

}  // namespace

// The call log is read a record's fields at a time at computed offsets,
// millions of times a run: a read of 17 to 32 bytes that lies in the window,
// with no CR to drop, is a look at them and a copy in registers, without a
// call.
size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
  Stream* f = impl(stream);
  if (size == 1 && count > 16 && count <= 32 && f != nullptr) [[likely]] {
    const auto rel = static_cast<uint64_t>(f->pos - f->window_off);
    if (rel < f->window_len && count <= f->window_len - rel) [[likely]] {
      const Two16 t = load_two16(f->window + rel, count);
      if (!f->text || !has_cr(t)) [[likely]] {
        auto* to = static_cast<char*>(buffer);
        std::memcpy(to, &t.head, sizeof t.head);
        std::memcpy(to + count - 16, &t.tail, sizeof t.tail);
        f->pos += static_cast<int64_t>(count);
        return count;
      }
    }
  }
  return read_any(f, buffer, size, count);
}

long ftell(FILE* stream) {
  if (stream == nullptr || impl(stream)->console) return -1;
  return static_cast<long>(impl(stream)->pos);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
  if (size == 0 || count == 0) return 0;
  return put(impl(stream), static_cast<const char*>(buffer), size * count) ? count : 0;
}

char* fgets(char* buffer, int size, FILE* stream) {
  Stream* f = impl(stream);
  if (buffer == nullptr || size <= 0 || !readable(f)) return nullptr;
  int n = 0;
  while (n < size - 1) {
    const int c = read_byte(f);
    if (c == EOF) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (n == 0 && size > 1) return nullptr;
  buffer[n] = '\0';
  return buffer;
}

int fgetc(FILE* stream) {
  Stream* f = impl(stream);
  if (!readable(f)) return EOF;
  return read_byte(f);
}

int fputc(int ch, FILE* stream) {
  const char c = static_cast<char>(ch);
  return put(impl(stream), &c, 1) ? static_cast<unsigned char>(c) : EOF;
}

int fputs(const char* text, FILE* stream) {
  if (text == nullptr) return EOF;
  return put(impl(stream), text, std::strlen(text)) ? 0 : EOF;
}

int fflush(FILE* stream) {
  if (stream == nullptr) {
    int result = 0;
    for (auto& f : rt().files) {
      if (fflush(f.get()) != 0) result = EOF;
    }
    return result;
  }
  Stream* f = impl(stream);
  if (f->console) return 0;
  if (!f->pending.empty()) flush_pending(f);
  return f->error ? EOF : 0;
}

int feof(FILE* stream) { return stream != nullptr && impl(stream)->eof ? 1 : 0; }
int ferror(FILE* stream) { return stream != nullptr && impl(stream)->error ? 1 : 0; }

int vfprintf(FILE* stream, const char* format, va_list args) {
  if (stream == nullptr || format == nullptr) return -1;
  char small[512];
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  if (n < 0) {
    va_end(again);
    return -1;
  }
  std::string big;
  const char* text = small;
  if (static_cast<size_t>(n) >= sizeof small) {
    big.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, again);
    text = big.data();
  }
  va_end(again);
  return put(impl(stream), text, static_cast<size_t>(n)) ? n : -1;
}

int fprintf(FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vfprintf(stream, format, args);
  va_end(args);
  return n;
}

int printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vfprintf(out(), format, args);
  va_end(args);
  return n;
}

int rename(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) return -1;
  const std::optional<std::string> a = resolve_dos_path(from);
  const std::optional<std::string> b = resolve_dos_path(to);
  if (!a || !b) return -1;
  if (host_file::rename_file(*a, *b)) return 0;
  note_failed_write(*b, std::strerror(errno));
  return -1;
}

int remove(const char* dos_path) {
  if (dos_path == nullptr) return -1;
  const std::optional<std::string> p = resolve_dos_path(dos_path);
  if (!p) return -1;
  return host_file::remove_file(*p) ? 0 : -1;
}

const char* getenv(const char* name) {
  if (name == nullptr) return nullptr;
  const std::optional<std::string> host_name = to_host(name);
  const char* value = host_name ? std::getenv(host_name->c_str()) : nullptr;
  if (value == nullptr) return nullptr;
  // The value crosses to Shift-JIS; the text stays put until the next call
  // for the same name.
  const MachineText m = to_machine(value);
  if (!m.exact) {
    auto& inexact = rt().inexact_environment;
    const auto same = [&](const InexactEnvironmentValue& v) {
      return v.name == *host_name && v.value == value;
    };
    if (std::none_of(inexact.begin(), inexact.end(), same))
      inexact.push_back(InexactEnvironmentValue{*host_name, value});
  }
  std::string& kept = rt().environment[name];
  if (kept != m.text) kept = m.text;
  return kept.c_str();
}

int32_t time() {
  int64_t seconds = 0;
  if (const auto& fixed = rt().fixed_clock) {
    seconds = days_from_civil(fixed->year, fixed->month, fixed->day) * 86400 +
              fixed->hour * 3600 + fixed->minute * 60 + fixed->second;
  } else {
    seconds = static_cast<int64_t>(std::time(nullptr));
  }
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seconds)));
}

LocalTime localtime_now() {
  if (const auto& fixed = rt().fixed_clock) return *fixed;
  const std::time_t now = std::time(nullptr);
  std::tm tm {};
  ::localtime_r(&now, &tm);
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                   tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

void set_fixed_clock(const LocalTime& t) { rt().fixed_clock = t; }
void use_host_clock() { rt().fixed_clock.reset(); }

int iskanji(int c) { return sjis_is_lead(static_cast<uint8_t>(c)) ? 1 : 0; }

int rand() {
  uint32_t& seed = rt().seed;
  seed = seed * 22695477u + 1u;
  return static_cast<int>((seed >> 16) & 0x7FFFu);
}

void srand(unsigned seed) { rt().seed = seed; }

void* malloc(size_t bytes) {
  int& left = rt().malloc_left;
  if (left == 0) return nullptr;
  if (left > 0) --left;
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void free(void* block) { std::free(block); }

void set_malloc_failure_after(int successful_calls) {
  rt().malloc_left = successful_calls < 0 ? -1 : successful_calls;
}

void close_all_files() {
  Runtime& r = rt();
  while (!r.files.empty()) fclose(r.files.back().get());
  host_file::release_all();
}

void exit(int status) {
  close_all_files();
  throw ProgramEnd{status};
}

void assertion_failed(const char* text) {
  fputs(text, err());
  abandon_files_being_written();
  close_all_files();
  throw AssertionFailed{};
}

void abandon_files_being_written() {
  // An abnormal end: a file still being written never takes its name, and
  // is not said to have failed (the end is said instead).
  for (auto& f : rt().files) {
    if (f->replacement.fd < 0) continue;
    f->pending.clear();
    host_file::abandon(f->replacement);
    f->handle = -1;
  }
}

void attach_transcript(TranscriptSink* sink) { g_transcript = sink; }
TranscriptSink* transcript_sink() { return g_transcript; }

const std::vector<FailedRead>& failed_reads() { return rt().failed_reads; }
const std::vector<FailedWrite>& failed_writes() { return rt().failed_writes; }
const std::vector<RefusedWrite>& refused_writes() { return rt().refused_writes; }
bool opened_a_file_for_reading() { return rt().opened_for_reading; }
const std::vector<InexactEnvironmentValue>& inexact_environment_values() {
  return rt().inexact_environment;
}
const std::string& first_file_read() { return rt().first_file_read; }
void watch_first_file_read(FirstReadWatch* watch) { g_first_read_watch = watch; }

void discard_unfinished_files() { host_file::discard_unfinished(); }

void libc_reset() {
  Runtime& r = rt();
  close_all_files();
  r.out.error = r.out.eof = false;
  r.err.error = r.err.eof = false;
  if (g_transcript != nullptr) g_transcript->transcript_restart();
  r.fixed_clock.reset();
  r.seed = 1;
  r.malloc_left = -1;
  r.failed_reads.clear();
  r.failed_writes.clear();
  r.refused_writes.clear();
  r.opened_for_reading = false;
  r.first_file_read.clear();
  r.environment.clear();
  r.inexact_environment.clear();
}

}  // namespace pc98::libc
