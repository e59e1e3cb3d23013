// Any bytes as the summary file rukosa.dat, any selected month: the import
// adds the ten numbers of lines 2 to 11 to the ten totals when line 1 names
// the month (a missing line adds 0), and touches nothing else.
//   input: selected month (16-bit, little-endian), then the file's bytes
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "program/app/stats.h"
#include "program/app/summary_file.h"
#include "pc98/libc.h"
#include "pc98/machine.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/decimal_rule.h"

namespace {

// The file's lines as a text-mode stream gives them (CR dropped), each to
// its line feed; of each the first 255 characters count, up to a NUL.
std::vector<std::string> lines_of(const std::string& bytes) {
  // A last line without a line feed still counts: "5\n" gives one line, "5\n6" two, and an empty
  // file or one of CRs alone gives none.
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (char c : bytes) {
    if (c == '\r') continue;
    open = true;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      continue;
    }
    line.push_back(c);
  }
  if (open) lines.push_back(line);
  // What is cut off is lost, it does not start a further line: 300 characters before a line feed
  // stay one entry, and the last 45 have no effect on the numbering of the lines after it.
  for (std::string& l : lines) {
    if (l.size() > 255) l.resize(255);
    const size_t nul = l.find('\0');
    if (nul != std::string::npos) l.resize(nul);
  }
  return lines;
}

// Adds through unsigned so that an overflow wraps instead of being undefined: 2147483647 plus 1
// gives -2147483648.
int32_t plus(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Set up once for the process, on the first input. import_summary takes no path, so the
  // directory that holds the file is also made the current one.
  static const auto dir = [] {
    auto d = fuzz::scratch_dir() / "import";
    std::filesystem::create_directories(d);
    std::filesystem::current_path(d);
    return d;
  }();
  fuzz::Reader in(data, size);
  const int16_t month = in.i16();
  const std::string file = in.rest();
  fuzz::write_file(dir / "rukosa.dat", file);

  fuzz::transcript();  // attached before the reset
  pc98::machine_reset();
  stats = MonthlyStats{};
  stats.month = month;
  // XOR with a nonzero constant never gives the month back, so the two months differ for any
  // input: month 0 gets 0x5555 here.
  stats.prev_month = static_cast<int16_t>(month ^ 0x5555);
  stats.today_month = 11;
  stats.today_day = 30;
  // The ten totals start out different from one another, so a number added to the wrong one shows.
  // One starts at the largest 32-bit value, so that any positive number added to it wraps.
  stats.current = {1, -2, 2147483647, 4, 5};
  stats.previous = {-6, 7, -8, 9, -10};
  // Each array gets its own pattern, so that a mix-up between them shows too. The largest value,
  // 31 * 1000 = 31000, still fits in 16 bits.
  for (int i = 0; i < 32; ++i) {
    stats.daily_fee[i] = static_cast<int16_t>(i * 3);
    stats.prev_daily_fee[i] = static_cast<int16_t>(-i);
    stats.daily_charge[i] = static_cast<int16_t>(i * 1000);
    stats.prev_daily_charge[i] = static_cast<int16_t>(i + 7);
  }
  stats.no_prev_charge = 1;
  // Copied once every field is set and before the import runs. Only its totals are changed below,
  // so its other fields serve as the record of what must stay.
  MonthlyStats expected = stats;

  const std::vector<std::string> lines = lines_of(file);
  if (!lines.empty() && testing_support::decimal_rule(lines[0]) == month) {
    // In the order of the file's lines: lines[1] goes to the first entry, lines[6] to the previous
    // month's phone fee, lines[10] to the last.
    int32_t* totals[10] = {
        &expected.current.phone_fee,       &expected.current.connect_minutes,
        &expected.current.connect_charge,  &expected.current.logins,
        &expected.current.early_logins,    &expected.previous.phone_fee,
        &expected.previous.connect_minutes, &expected.previous.connect_charge,
        &expected.previous.logins,         &expected.previous.early_logins};
    // A file of four lines changes just the first three totals, and lines after the eleventh are
    // ignored.
    for (size_t i = 0; i < 10; ++i)
      if (i + 1 < lines.size()) *totals[i] = plus(*totals[i], testing_support::decimal_rule(lines[i + 1]));
  }

  try {
    import_summary();
  } catch (const pc98::ProgramEnd&) {
    FUZZ_CHECK(false, "the import ended the program");
  } catch (const pc98::AssertionFailed&) {
    FUZZ_CHECK(false, "the import ended the program");
  }
  const MonthTotals* got[2] = {&stats.current, &stats.previous};
  const MonthTotals* want[2] = {&expected.current, &expected.previous};
  for (int m = 0; m < 2; ++m) {
    char text[200];
    // The longest text is 145 characters, with ten numbers of 11 characters each, so 200 bytes
    // hold it.
    std::snprintf(text, sizeof text, "%s totals %d %d %d %d %d, expected %d %d %d %d %d",
                  m == 0 ? "current" : "previous", got[m]->phone_fee, got[m]->connect_minutes,
                  got[m]->connect_charge, got[m]->logins, got[m]->early_logins, want[m]->phone_fee,
                  want[m]->connect_minutes, want[m]->connect_charge, want[m]->logins,
                  want[m]->early_logins);
    FUZZ_CHECK(std::memcmp(got[m], want[m], sizeof(MonthTotals)) == 0, text);
  }
  FUZZ_CHECK(stats.month == expected.month && stats.prev_month == expected.prev_month &&
                 stats.today_month == 11 && stats.today_day == 30 && stats.no_prev_charge == 1,
             "a field besides the totals changed");
  const bool days_kept =
      std::memcmp(stats.daily_fee, expected.daily_fee, sizeof stats.daily_fee) == 0 &&
      std::memcmp(stats.prev_daily_fee, expected.prev_daily_fee, sizeof stats.daily_fee) == 0 &&
      std::memcmp(stats.daily_charge, expected.daily_charge, sizeof stats.daily_fee) == 0 &&
      std::memcmp(stats.prev_daily_charge, expected.prev_daily_charge, sizeof stats.daily_fee) == 0;
  FUZZ_CHECK(days_kept, "a per-day array changed");
  FUZZ_CHECK(fuzz::read_file(dir / "rukosa.dat") == file, "the summary file was written");
  FUZZ_CHECK(fuzz::transcript().text().empty() && !fuzz::transcript().overflowed(),
             "something was printed");
  return 0;
}
