// floor: the least any program can do to aggregate a month of a call log the
// way RUKOSA98 does, for bench/run.sh to measure the program against. The same
// two passes over the same fields with the same stopping rules (fees first,
// ending at the log's end or after a zero fee; then the connections), each
// field converted as the program converts it, over one mapping of the whole
// file, with nothing else: no machine, no screens, no summary file.
//
//   floor [--window] MONTH FILE
//
// --window: the file is read through one window of 128 KiB with pread, as
// a program whose memory must not grow with the log reads it (the program's
// stream holds a window of that size), instead of one mapping of the whole
// file (whose memory is the log's size). This is the floor of a program that
// keeps its memory flat: the kernel's copies of the log into the window (one
// a pass) are in it.
//
// Prints the month's and then the month before's totals, one line each:
// phone fee, connection minutes, connect charge at 20 yen, logins, early
// logins. Fields are taken as raw bytes: a CR inside a field (never in a
// well-formed log) is not dropped as the program's text stream drops it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "program/app/decimal.h"

namespace {

const char* data;  // the file's bytes window_start .. window_start + window_len - 1
uint64_t size;
uint64_t window_start = 0;
uint64_t window_len = 0;
int fd = -1;

// --window: the window over the bytes from the start of the record that
// holds byte `at` on, so that the fields of one record are in one window.
constexpr uint64_t kWindow = 128 * 1024;
char window_bytes[kWindow];
[[gnu::noinline]] void load_window(uint64_t at) {
  window_start = at - at % 56;
  window_len = 0;
  const uint64_t want = size - window_start < kWindow ? size - window_start : kWindow;
  while (window_len < want) {
    const ssize_t r = ::pread(fd, window_bytes + window_len, want - window_len,
                              static_cast<off_t>(window_start + window_len));
    if (r <= 0) std::exit(2);
    window_len += static_cast<uint64_t>(r);
  }
}

// The field of record i at column col, width w (at most 8); false when it
// begins past the end. Its bytes (fewer at the end of the file) are
// converted by the program's own conversion of a field held in a word. The
// word is loaded in one step, never put together in memory: a store of w
// bytes read back as eight cannot be forwarded and would stall every field.
template <bool windowed>
[[gnu::always_inline]] inline bool field(uint64_t i, uint64_t col, uint64_t w, int32_t& value) {
  const uint64_t at = 56 * i + col;
  value = 0;
  if (at >= size) return false;
  const uint64_t n = size - at >= w ? w : size - at;
  const char* p = windowed ? data + (at - window_start) : data + at;
  uint64_t bytes = 0;
  if (n == w) [[likely]] {
    std::memcpy(&bytes, p, w);
  } else {
    for (uint64_t k = 0; k < n; ++k)
      bytes |= static_cast<uint64_t>(static_cast<unsigned char>(p[k])) << (8 * k);
  }
  value = decimal_value(bytes, w);
  return true;
}

// Sums wrap at 32 bits as the program's do.
struct Totals {
  uint32_t fee, minutes, charge, logins, early;
};
volatile uint32_t per_day_sink;

// --window: record i (what of it the file holds) in the window, asked once a
// record rather than once a field. (A record before the window makes the
// difference wrap: it loads too.)
template <bool windowed>
[[gnu::always_inline]] inline void record_in_window(uint64_t i) {
  if (!windowed) return;
  const uint64_t start = 56 * i;
  if (start >= size) return;
  const uint64_t end = size - start >= 56 ? start + 56 : size;
  if (end - window_start > window_len) [[unlikely]]
    load_window(start);
}

// The two passes: the month's totals in t[0], the month before's in t[1].
template <bool windowed>
void aggregate(int month, int prev, Totals (&t)[2], uint32_t (&daily)[2][32]) {
  int32_t fee, mo, day, h, m, s, start;
  for (uint64_t i = 0; record_in_window<windowed>(i), field<windowed>(i, 30, 4, fee); ++i) {
    field<windowed>(i, 5, 2, mo);
    if (mo == month || mo == prev) {
      const int k = mo == month ? 0 : 1;
      t[k].fee += static_cast<uint32_t>(fee);
      field<windowed>(i, 8, 2, day);
      if (day >= 0 && day <= 31) daily[k][day] += static_cast<uint32_t>(fee);
    }
    if (fee == 0) break;
  }
  for (uint64_t i = 0; record_in_window<windowed>(i), field<windowed>(i, 5, 2, mo); ++i) {
    if (mo != month && mo != prev) continue;
    const int k = mo == month ? 0 : 1;
    if (!field<windowed>(i, 20, 2, h) || !field<windowed>(i, 23, 2, m) || !field<windowed>(i, 26, 2, s) ||
        !field<windowed>(i, 11, 2, start) || !field<windowed>(i, 8, 2, day))
      break;
    const uint32_t mins = 60u * static_cast<uint32_t>(h) + static_cast<uint32_t>(m) + 1u;
    const uint32_t charge = 20u * ((mins != 1 && s < 38) ? mins - 1 : mins);
    t[k].minutes += mins;
    t[k].charge += charge;
    t[k].logins += 1;
    if (start >= 3 && start <= 11) t[k].early += 1;
    if (day >= 0 && day <= 31) daily[k][day] += charge;
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool windowed = false;
  if (argc == 4 && std::strcmp(argv[1], "--window") == 0) {
    windowed = true;
    --argc;
    ++argv;
  }
  if (argc != 3) return 2;
  const int month = std::atoi(argv[1]);
  const int prev = month == 1 ? 12 : month - 1;
  fd = ::open(argv[2], O_RDONLY);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return 2;
  size = static_cast<uint64_t>(st.st_size);
  if (windowed) {
    data = window_bytes;
  } else if (size > 0) {
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) return 2;
    data = static_cast<const char*>(map);
  }
  Totals t[2] = {};  // 0: the month, 1: the month before
  uint32_t daily[2][32] = {};
  if (windowed)
    aggregate<true>(month, prev, t, daily);
  else
    aggregate<false>(month, prev, t, daily);
  for (const Totals& x : t)
    std::printf("%d %d %d %d %d\n", static_cast<int32_t>(x.fee), static_cast<int32_t>(x.minutes),
                static_cast<int32_t>(x.charge), static_cast<int32_t>(x.logins),
                static_cast<int32_t>(x.early));
  // The per-day sums are worked out as the program works them out; the sink
  // keeps the compiler from dropping them.
  uint32_t sum = 0;
  for (auto& k : daily)
    for (uint32_t v : k) sum += v;
  per_day_sink = sum;
  return 0;
}
