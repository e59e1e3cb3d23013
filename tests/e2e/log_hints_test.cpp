// The host's hints about the log, after the program's own end: a table of
// logs and words, each checking that what the program writes (its transcript
// and its standard output) is exactly its own, and that standard error has
// the host's lines about the log, and only where they belong.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The program's message (Shift-JIS, as this file's literals are) and as
// its standard output shows it.
const std::string kNoData = "\x1b[31mその月のファイルはありません！\x1b[0m\n";
const std::string kNoDataUtf8 = u8(u8"\x1b[31mその月のファイルはありません！\x1b[0m\n");
const std::string kInputErrorUtf8 = u8(u8"\x1b[31m入力エラー！\x1b[0m\n");

// One record: month, day, fee; 54 characters and CR LF.
std::string record(int month, int day, int fee) {
  char line[64];
  std::snprintf(line, sizeof line, "1996/%02d/%02d 08:15:20 00:12:45  %4d%20s\r\n", month, day, fee, "");
  return line;
}
std::string jan_feb() { return record(1, 5, 100) + record(1, 9, 40) + record(2, 1, 1560) + record(2, 3, 10); }
std::string lf_only(std::string log) {
  std::string out;
  for (char c : log)
    if (c != '\r') out += c;
  return out;
}

struct Case {
  const char* name;
  std::string log;
  std::vector<std::string> words;
  std::string out;                  // the program's standard output (UTF-8)
  // Each at the start of a line of standard error, after "rukosa98p: ";
  // {LOG} is the log's path.
  std::vector<std::string> said;
  std::vector<std::string> unsaid;  // in none
};

const std::string kMonths = "{LOG} holds no fees for month ";
const std::string kChoose = "choose one as the program's argument, for example: rukosa98p 2 (without one";
const std::string kLf = "{LOG}: its lines end in LF alone (the first is 55 bytes)";

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LogHints : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    fs::create_directory(root_ + "/cwd");
  }
  test_support::ScratchDir scratch_{"rk98h"};
  const std::string root_ = scratch_.str();
};

TEST_P(LogHints, TheProgramsOwnOutputStaysAndTheHostSaysWhatItSees) {
  const Case& c = GetParam();
  const std::string log = root_ + "/cwd/TELFEE.TEL";
  e2e::write_file(log, c.log);
  e2e::ProcessRequest request;
  request.binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
  request.argv0 = request.binary;
  request.args = {"--display=headless", "--date=1996-05-02", "--keys=ESC",
                  "--transcript=" + root_ + "/transcript.bin"};
  request.args.insert(request.args.end(), c.words.begin(), c.words.end());
  request.cwd = root_ + "/cwd";
  const e2e::ProcessResult r = e2e::run_process(request);

  EXPECT_EQ(r.out, c.out) << c.name;
  if (c.out == kNoDataUtf8) {
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(e2e::read_file(root_ + "/transcript.bin"), kNoData) << c.name;
  }
  for (std::string s : c.said) {
    if (const size_t at = s.find("{LOG}"); at != std::string::npos) s.replace(at, 5, log);
    EXPECT_NE(("\n" + r.err).find("\nrukosa98p: " + s), std::string::npos)
        << c.name << ": no line " << s << " in\n" << r.err;
  }
  for (const std::string& s : c.unsaid)
    EXPECT_EQ(r.err.find(s), std::string::npos) << c.name << ": " << s << " in\n" << r.err;
  EXPECT_EQ(e2e::read_file(root_ + "/transcript.bin").find("rukosa98p:"), std::string::npos) << c.name;
}

std::string with_stray_byte(std::string log, size_t record_number = 2) {
  log.insert(56 * (record_number - 1) + 20, "0");  // a byte more in that record's connection time
  return log;
}
// February's records, longer than the runtime's read window (128 KiB);
// zero_fee_at: the record (from 1) whose fee is 0, if any.
std::string long_february(int records, int zero_fee_at = 0) {
  std::string log;
  for (int k = 1; k <= records; ++k) log += record(2, 1 + k % 28, k == zero_fee_at ? 0 : 30);
  return log;
}
const std::string kStrayIn = "{LOG}: record ";

INSTANTIATE_TEST_SUITE_P(
    Cases, LogHints,
    ::testing::Values(
        // Today (2 May) has no records: which months there are, and how to choose.
        Case{"today's month", jan_feb(), {}, kNoDataUtf8,
             {kMonths + "5; it holds months 1 and 2 (its years are not read)"}, {"LF alone", "CR LF at"}},
        Case{"a month given", jan_feb(), {"3"}, kNoDataUtf8, {kMonths + "3; it holds months 1 and 2"}, {}},
        Case{"how to choose", jan_feb(), {"3"}, kNoDataUtf8, {kChoose}, {}},
        // The last record read is February's: the example is 2.
        Case{"LF alone", lf_only(jan_feb()), {"4"}, kNoDataUtf8, {kMonths + "4", kLf}, {"CR LF at"}},
        Case{"a stray byte", with_stray_byte(jan_feb()), {"4"}, kNoDataUtf8,
             {"{LOG}: record 2 (line 2) does not end in CR LF at its bytes 55 and 56 (the log is 225 bytes"},
             {"LF alone"}},
        Case{"an empty log", "", {"4"}, kNoDataUtf8,
             {"{LOG} holds no fees for any month (it is empty)"}, {"choose one"}},
        // The program's other ends: no hint about months.
        Case{"two words", jan_feb(), {"1", "2"}, kInputErrorUtf8, {}, {"holds no fees", "choose one"}},
        Case{"a month with data", jan_feb(), {"2"}, "", {}, {"holds no fees", "LF alone", "CR LF"}},
        Case{"LF alone, a month with data", lf_only(jan_feb()), {"1"}, "", {kLf}, {"holds no fees", "CR LF at"}},
        Case{"a long log with data", long_february(3000), {"2"}, "", {}, {"holds no fees", "LF alone", "CR LF"}},
        // A month with data, the log read as far as the program reads it:
        // what the run's own read did not see is looked at afterwards.
        Case{"a byte after the last record", jan_feb() + "\x1a", {"2"}, "",
             {kStrayIn + "5 (line 5) does not end in CR LF at its bytes 55 and 56 (the log is 225 bytes, "
                         "not a whole number of 56-byte records)"},
             {"holds no fees", "LF alone"}},
        Case{"a stray byte past the first window", with_stray_byte(long_february(3000), 2600), {"2"}, "",
             {kStrayIn + "2600 (line 2600) does not end in CR LF at its bytes 55 and 56 (the log is 168001 bytes"},
             {"holds no fees"}},
        Case{"a stray byte after a zero fee", with_stray_byte(long_february(3000, 2), 2900), {"2"}, "",
             {kStrayIn + "2900 (line 2900) does not end in CR LF"}, {"holds no fees"}},
        Case{"a stray byte, CR LF made up after it", [] {
               std::string log = long_february(3000);
               log.insert(56 * 2499 + 20, "0");  // record 2500 a byte longer,
               log.erase(56 * 2700 + 30, 1);     // record 2701 (as read) a byte shorter
               return log;
             }(),
             {"2"}, "", {kStrayIn + "2500 (line 2500) does not end in CR LF"}, {"holds no fees", "not a whole"}}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string n;
      for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

}  // namespace
