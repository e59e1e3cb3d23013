// floor: the least any program can do to aggregate a month of a call log the
// way RUKOSA98 does, for bench/run.sh to measure the program against. The same
// two passes over the same fields with the same stopping rules (fees first,
// ending at the log's end or after a zero fee; then the connections), each
// field converted as the program converts it, over one mapping of the whole
// file, with nothing else: no machine, no screens, no summary file.
//
//   floor MONTH FILE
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

#include "app/decimal.h"

namespace {

const char* data;
uint64_t size;

// The field of record i at column col, width w (at most 8); false when it
// begins past the end. Its bytes (fewer at the end of the file) are
// converted by the program's own conversion of a field held in a word.
[[gnu::always_inline]] inline bool field(uint64_t i, uint64_t col, uint64_t w, int32_t& value) {
  const uint64_t at = 56 * i + col;
  value = 0;
  if (at >= size) return false;
  uint64_t bytes = 0;
  if (size - at >= w) [[likely]]
    std::memcpy(&bytes, data + at, w);
  else
    std::memcpy(&bytes, data + at, size - at);
  value = decimal_value(bytes, w);
  return true;
}

// Sums wrap at 32 bits as the program's do.
struct Totals {
  uint32_t fee, minutes, charge, logins, early;
};
volatile uint32_t per_day_sink;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int month = std::atoi(argv[1]);
  const int prev = month == 1 ? 12 : month - 1;
  const int fd = ::open(argv[2], O_RDONLY);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return 2;
  size = static_cast<uint64_t>(st.st_size);
  if (size > 0) {
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) return 2;
    data = static_cast<const char*>(map);
  }
  Totals t[2] = {};  // 0: the month, 1: the month before
  uint32_t daily[2][32] = {};
  int32_t fee, mo, day, h, m, s, start;
  for (uint64_t i = 0; field(i, 30, 4, fee); ++i) {
    field(i, 5, 2, mo);
    if (mo == month || mo == prev) {
      const int k = mo == month ? 0 : 1;
      t[k].fee += static_cast<uint32_t>(fee);
      field(i, 8, 2, day);
      if (day >= 0 && day <= 31) daily[k][day] += static_cast<uint32_t>(fee);
    }
    if (fee == 0) break;
  }
  for (uint64_t i = 0; field(i, 5, 2, mo); ++i) {
    if (mo != month && mo != prev) continue;
    const int k = mo == month ? 0 : 1;
    if (!field(i, 20, 2, h) || !field(i, 23, 2, m) || !field(i, 26, 2, s) ||
        !field(i, 11, 2, start) || !field(i, 8, 2, day))
      break;
    const uint32_t mins = 60u * static_cast<uint32_t>(h) + static_cast<uint32_t>(m) + 1u;
    const uint32_t charge = 20u * ((mins != 1 && s < 38) ? mins - 1 : mins);
    t[k].minutes += mins;
    t[k].charge += charge;
    t[k].logins += 1;
    if (start >= 3 && start <= 11) t[k].early += 1;
    if (day >= 0 && day <= 31) daily[k][day] += charge;
  }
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
