// gen_calllog: writes a plausible call log TELFEE.TEL, one 56-byte record a
// connection, in time order, the same log for the same seed.
//
// Records look like "1996/03/10 08:15:20 00:12:45    40": date, start time,
// connection time and the telephone fee in yen right-aligned in columns
// 30-33 (counting from 0), padded with blanks to 54 bytes and ended by CR LF.
//
// examples/ was made with:
//   gen_calllog --seed=1996 --from=1996-01 --to=1996-12 --calls=1-4 -o examples/TELFEE.TEL
//   gen_calllog --seed=2718 --from=1996-01 --to=1996-12 --calls=0-3 -o examples/second-member/TELFEE.TEL
// and examples/rukosa.cfg written by hand (its first word ".\" puts the
// summary file beside the log).
//
// For benchmarks, --records=N writes exactly N records from the first month
// on, however many months that takes (--to is then ignored).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRecordSize = 56;
constexpr int kDaySeconds = 24 * 60 * 60;

// xorshift64*: small, fast and the same on every machine.
struct Random {
  uint64_t state;
  explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    if (state == 0) state = 1;
  }
  uint64_t next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
  }
  // lo to hi inclusive.
  int between(int lo, int hi) {
    return lo + static_cast<int>((next() >> 11) % static_cast<uint64_t>(hi - lo + 1));
  }
};

struct Month {
  int year, month;
};

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int days_in(Month m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m.month == 2 && leap(m.year) ? 29 : kDays[m.month - 1];
}
Month next_month(Month m) { return m.month == 12 ? Month{m.year + 1, 1} : Month{m.year, m.month + 1}; }
bool before_or_same(Month a, Month b) {
  return a.year < b.year || (a.year == b.year && a.month <= b.month);
}

// When people dial in: a weight for each starting hour. Evenings and the
// cheap hours after 23:00 are busiest; a few early risers log in at dawn.
const int kHourWeight[24] = {8, 5, 3, 2, 2, 2, 3, 4, 4, 3, 3, 3,
                             4, 3, 3, 3, 3, 4, 5, 6, 7, 8, 9, 12};

int random_start_second(Random& r) {
  int total = 0;
  for (int w : kHourWeight) total += w;
  int pick = r.between(0, total - 1);
  int hour = 0;
  while (pick >= kHourWeight[hour]) pick -= kHourWeight[hour++];
  return hour * 3600 + r.between(0, 3599);
}

// Mostly a few minutes; now and then up to an hour or two.
int random_duration(Random& r) {
  const int kind = r.between(1, 100);
  if (kind <= 70) return r.between(2 * 60, 15 * 60);
  if (kind <= 95) return r.between(15 * 60, 60 * 60);
  return r.between(60 * 60, 2 * 60 * 60);
}

// 10 yen for every 3 minutes begun in the daytime (8:00 to 23:00), for every
// 4 minutes at night; the rate of the hour the call starts in.
int fee_for(int start_second, int duration) {
  const int hour = start_second / 3600;
  const int unit = (hour >= 8 && hour < 23) ? 180 : 240;
  const int fee = 10 * ((duration + unit - 1) / unit);
  return fee > 9999 ? 9999 : fee;
}

void put2(char* at, int v) {
  at[0] = static_cast<char>('0' + v / 10 % 10);
  at[1] = static_cast<char>('0' + v % 10);
}

// One record, 56 bytes.
void format_record(char* rec, Month m, int day, int start, int duration, int fee) {
  std::memset(rec, ' ', kRecordSize - 2);
  rec[kRecordSize - 2] = '\r';
  rec[kRecordSize - 1] = '\n';
  put2(rec, m.year / 100);
  put2(rec + 2, m.year % 100);
  rec[4] = '/';
  put2(rec + 5, m.month);
  rec[7] = '/';
  put2(rec + 8, day);
  put2(rec + 11, start / 3600);
  rec[13] = ':';
  put2(rec + 14, start / 60 % 60);
  rec[16] = ':';
  put2(rec + 17, start % 60);
  put2(rec + 20, duration / 3600);
  rec[22] = ':';
  put2(rec + 23, duration / 60 % 60);
  rec[25] = ':';
  put2(rec + 26, duration % 60);
  for (int col = 33; col >= 30; --col) {
    rec[col] = static_cast<char>('0' + fee % 10);
    fee /= 10;
    if (fee == 0) break;
  }
}

struct Options {
  uint64_t seed = 1;
  Month from{1996, 1};
  Month to{1996, 12};
  int calls_min = 1, calls_max = 4;
  long long records = -1;  // -1: all days from..to
  std::string output;      // empty: standard output
};

bool parse_month(const char* text, Month& m) {
  int y, mo;
  char tail;
  if (std::sscanf(text, "%d-%d%c", &y, &mo, &tail) != 2) return false;
  if (y < 1000 || y > 9999 || mo < 1 || mo > 12) return false;
  m = Month{y, mo};
  return true;
}

bool parse_number(const char* text, long long& v) {
  char* end;
  errno = 0;
  v = std::strtoll(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && v >= 0;
}

void usage(std::FILE* to) {
  std::fputs(
      "usage: gen_calllog [--seed=N] [--from=YYYY-MM] [--to=YYYY-MM]\n"
      "                   [--calls=MIN-MAX] [--records=N] [-o FILE]\n"
      "  --seed=N         the generator's seed (default 1); same seed, same log\n"
      "  --from, --to     first and last month (default 1996-01 to 1996-12)\n"
      "  --calls=MIN-MAX  connections a day (default 1-4)\n"
      "  --records=N      exactly N records from --from on, ignoring --to\n"
      "  -o FILE          write to FILE instead of standard output\n",
      to);
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      const size_t n = std::strlen(name);
      return a.compare(0, n, name) == 0 ? argv[i] + n : nullptr;
    };
    long long v;
    if (a == "-h" || a == "--help") {
      usage(stdout);
      std::exit(0);
    } else if (const char* s = value("--seed=")) {
      if (!parse_number(s, v)) return false;
      o.seed = static_cast<uint64_t>(v);
    } else if (const char* f = value("--from=")) {
      if (!parse_month(f, o.from)) return false;
    } else if (const char* t = value("--to=")) {
      if (!parse_month(t, o.to)) return false;
    } else if (const char* c = value("--calls=")) {
      char tail;
      if (std::sscanf(c, "%d-%d%c", &o.calls_min, &o.calls_max, &tail) != 2) return false;
      if (o.calls_min < 0 || o.calls_max < o.calls_min || o.calls_max > 100) return false;
    } else if (const char* r = value("--records=")) {
      if (!parse_number(r, o.records)) return false;
    } else if (a == "-o" && i + 1 < argc) {
      o.output = argv[++i];
    } else {
      return false;
    }
  }
  if (o.records < 0 && !before_or_same(o.from, o.to)) return false;
  if (o.records > 0 && o.calls_max == 0) return false;  // would never finish
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    usage(stderr);
    return 2;
  }
  std::FILE* out = o.output.empty() ? stdout : std::fopen(o.output.c_str(), "wb");
  if (out == nullptr) {
    std::perror(o.output.c_str());
    return 1;
  }

  Random r(o.seed);
  std::vector<char> buffer;
  buffer.reserve(kRecordSize * 4096);
  long long written = 0;
  std::vector<int> starts;

  for (Month m = o.from; o.records >= 0 ? written < o.records : before_or_same(m, o.to);
       m = next_month(m)) {
    if (m.year > 9999) break;
    for (int day = 1; day <= days_in(m); ++day) {
      if (o.records >= 0 && written >= o.records) break;
      const int calls = r.between(o.calls_min, o.calls_max);
      starts.clear();
      for (int k = 0; k < calls; ++k) starts.push_back(random_start_second(r));
      std::sort(starts.begin(), starts.end());
      int free_from = 0;  // one line: a call starts after the last one ended
      for (int start : starts) {
        if (o.records >= 0 && written >= o.records) break;
        if (start < free_from) start = free_from;
        if (start >= kDaySeconds) break;
        const int duration = random_duration(r);
        free_from = start + duration + 60;
        char rec[kRecordSize];
        format_record(rec, m, day, start, duration, fee_for(start, duration));
        buffer.insert(buffer.end(), rec, rec + kRecordSize);
        ++written;
        if (buffer.size() >= kRecordSize * 4096) {
          std::fwrite(buffer.data(), 1, buffer.size(), out);
          buffer.clear();
        }
      }
    }
  }
  std::fwrite(buffer.data(), 1, buffer.size(), out);
  if (o.records >= 0 && written < o.records) {
    std::fprintf(stderr, "gen_calllog: only %lld records fit before the year 10000; "
                 "ask for more --calls a day or an earlier --from\n", written);
    if (out != stdout) std::fclose(out);
    return 1;
  }
  const bool failed = std::ferror(out) != 0;
  if (out != stdout ? std::fclose(out) != 0 : std::fflush(out) != 0) return 1;
  return failed ? 1 : 0;
}
