// Whole-program runs of both editions: finding the log, the command line,
// the user's error ends, and what reaches the transcript and the host.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The literals of this file are Shift-JIS, as the program writes them.
const std::string kNoLog = "TELFEE.TELがありません！\n";
const std::string kInputError = "\x1b[31m入力エラー！\x1b[0m\n";
const std::string kNoData = "\x1b[31mその月のファイルはありません！\x1b[0m\n";
// The same as the host's standard output shows them.
const std::string kNoLogUtf8 = u8(u8"TELFEE.TELがありません！\n");
const std::string kInputErrorUtf8 = u8(u8"\x1b[31m入力エラー！\x1b[0m\n");
const std::string kNoDataUtf8 = u8(u8"\x1b[31mその月のファイルはありません！\x1b[0m\n");

// A temp directory per test: cwd/ is the program's current directory, bin/
// the directory it is started from (it holds no log unless a test puts one
// there), and the captures and transcript sit beside them.
class Program : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    fs::create_directory(root_ + "/cwd");
    fs::create_directory(root_ + "/bin");
  }

  std::string name() const { return GetParam(); }
  std::string cwd() const { return root_ + "/cwd"; }
  std::string transcript_path() const { return root_ + "/transcript.bin"; }

  void put_log(const std::string& dir, const std::string& file_name = "TELFEE.TEL") {
    fs::create_directories(dir);
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL", dir + "/" + file_name,
                  fs::copy_options::overwrite_existing);
  }

  e2e::ProcessResult run(const Words& args,
                         std::vector<std::pair<std::string, std::string>> env = {}) {
    e2e::ProcessRequest request;
    request.binary = std::string(RUKOSA_BUILD_DIR) + "/" + name();
    request.argv0 = root_ + "/bin/" + name();
    request.args = {"--display=headless", "--transcript=" + transcript_path()};
    request.args.insert(request.args.end(), args.begin(), args.end());
    request.cwd = cwd();
    request.env = std::move(env);
    return e2e::run_process(request);
  }
  std::string transcript() const { return e2e::read_file(transcript_path()); }

  test_support::ScratchDir scratch_{"rk98e"};
  const std::string root_ = scratch_.str();
};

TEST_P(Program, WithoutLogSaysSoAndEnds1) {
  for (const Words& args : {Words{}, Words{"3"}, Words{"3", "4"}}) {
    const e2e::ProcessResult r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kNoLogUtf8);
    // The host says where it was looked for; the program's transcript
    // holds only its own message.
    EXPECT_EQ(r.err, name() + ": no file found; looked for " + cwd() + "/TELFEE.TEL, " + root_ +
                         "/bin/TELFEE.TEL\n");
    EXPECT_EQ(transcript(), kNoLog);  // the log is looked for before the arguments
  }
  const e2e::ProcessResult telfee = run({}, {{"TELFEE", root_ + "/logs"}});
  EXPECT_EQ(telfee.status, 1);
  EXPECT_EQ(telfee.err, name() + ": no file found; looked for " + root_ + "/logs\\TELFEE.TEL, " +
                            cwd() + "/TELFEE.TEL, " + root_ + "/bin/TELFEE.TEL\n");
}

TEST_P(Program, TwoArgumentsAreAnInputError) {
  put_log(cwd());
  const e2e::ProcessResult r = run({"3", "4"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kInputErrorUtf8);
  EXPECT_EQ(transcript(), kInputError);
}

TEST_P(Program, MonthWithoutFeesHasNoData) {
  put_log(cwd());
  // July has no records; 13 and a word without digits (month 0) have none either.
  for (const Words& args : {Words{"7"}, Words{"13"}, Words{"x"}, Words{"--", "--3"}}) {
    const e2e::ProcessResult r = run(args);
    EXPECT_EQ(r.status, 1) << args.back();
    EXPECT_EQ(r.out, kNoDataUtf8) << args.back();
    EXPECT_EQ(transcript(), kNoData) << args.back();
  }
}

TEST_P(Program, MonthWithDataRunsToTheEnd) {
  put_log(cwd());
  const e2e::ProcessResult r = run({"--keys=ESC", "3"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string t = transcript();
  EXPECT_EQ(t.find("ありません"), std::string::npos);
  EXPECT_EQ(t.find("入力エラー"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, Program, ::testing::Values("rukosa98", "rukosa98p"));

// The rest runs edition S only: the host and the search are the same in both.
class Host : public Program {};

TEST_P(Host, TelfeeNamesTheLogDirectory) {
  put_log(root_ + "/logs", "telfee.tel");  // DOS names match in any case
  for (const std::string& dir : {root_ + "/logs", root_ + "/logs/"}) {
    const e2e::ProcessResult r = run({"--keys=ESC", "3"}, {{"TELFEE", dir}});
    EXPECT_EQ(r.status, 0) << dir << r.out;
  }
}

TEST_P(Host, TelfeeWithoutLogFallsBackToTheCurrentDirectory) {
  fs::create_directory(root_ + "/empty");
  put_log(cwd());
  const e2e::ProcessResult r = run({"--keys=ESC", "3"}, {{"TELFEE", root_ + "/empty"}});
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST_P(Host, LogBesideTheProgram) {
  put_log(root_ + "/bin");
  const e2e::ProcessResult r = run({"--keys=ESC", "3"});
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST_P(Host, DriveMapsADosDirectory) {
  put_log(root_ + "/logs");
  const e2e::ProcessResult r =
      run({"--drive=A:" + root_ + "/logs", "--keys=ESC", "3"}, {{"TELFEE", "A:\\"}});
  EXPECT_EQ(r.status, 0) << r.out;
  // Unmapped, the same drive opens nothing.
  const e2e::ProcessResult unmapped = run({"3"}, {{"TELFEE", "A:\\"}});
  EXPECT_EQ(unmapped.status, 1);
  EXPECT_EQ(unmapped.out, kNoLogUtf8);
}

// --log reads its file, whatever its name, before every place the search
// would look: here the current directory's TELFEE.TEL has no March, the
// named file has.
TEST_P(Host, LogNamesTheFileReadInPlaceOfTheFirstPlace) {
  e2e::write_file(cwd() + "/TELFEE.TEL",
                  "1996/02/20 22:00:00 00:10:00   30                     \r\n");
  put_log(root_ + "/other", "march log.txt");
  const std::string log = root_ + "/other/march log.txt";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> env;
  };
  const Case cases[] = {
      {"TELFEE unset", {}},
      {"TELFEE names a directory without a log", {{"TELFEE", root_ + "/bin"}}},
      {"TELFEE names no directory", {{"TELFEE", root_ + "/no/such"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run({"--keys=ESC", "--log=" + log, "3"}, c.env).status, 0) << c.what;
  }
  // A relative name is taken from the current directory at the start.
  EXPECT_EQ(run({"--keys=ESC", "--log=../other/march log.txt", "3"}).status, 0);
  // Without --log the search finds the log without March.
  const e2e::ProcessResult searched = run({"3"});
  EXPECT_EQ(searched.status, 1);
  EXPECT_EQ(searched.out, kNoDataUtf8);
}

TEST_P(Host, BadLogEnds2BeforeTheProgramStarts) {
  put_log(cwd());
  fs::create_directory(root_ + "/dir");
  for (const std::string& value : {root_ + "/missing.tel", root_ + "/dir", std::string()}) {
    const e2e::ProcessResult r = run({"--log=" + value, "3"});
    EXPECT_EQ(r.status, 2) << value;
    EXPECT_EQ(r.out, "") << value;
    EXPECT_NE(r.err.substr(0, r.err.find('\n')).find("--log=" + value), std::string::npos)
        << r.err;
  }
}

TEST_P(Host, DateChoosesTheMonth) {
  put_log(cwd());
  const e2e::ProcessResult march = run({"--date=1996-03-20T21:00:00", "--keys=ESC"});
  EXPECT_EQ(march.status, 0) << march.out;
  const e2e::ProcessResult july = run({"--date=1996-07-04"});
  EXPECT_EQ(july.status, 1);
  EXPECT_EQ(july.out, kNoDataUtf8);
}

TEST_P(Host, BadHostOptionEnds2WithOneLine) {
  put_log(cwd());
  const e2e::ProcessResult r = run({"--bogus", "3"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, name() + ": unknown host option: --bogus; try --help\n");
  EXPECT_FALSE(fs::exists(transcript_path()));  // the program never ran
}

TEST_P(Host, UnknownKeyTokenEnds2BeforeTheProgramStarts) {
  const e2e::ProcessResult r = run({"--keys=RET ENTER"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");  // no log here, yet no message from the program
  EXPECT_NE(r.err.find("ENTER"), std::string::npos) << r.err;
}

TEST_P(Host, HelpAndVersion) {
  const e2e::ProcessResult help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: " + name() + " [HOST OPTIONS] [--] [MONTH]\n", 0), 0u);
  const e2e::ProcessResult version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind(name() + " ", 0), 0u) << version.out;
}

TEST_P(Host, ScreenTextAtTheEnd) {
  const std::string file = root_ + "/screen.txt";
  for (int rows : {25, 20}) {
    const e2e::ProcessResult r =
        run({"--rows=" + std::to_string(rows), "--screen-text=" + file});
    EXPECT_EQ(r.status, 1);
    const std::string text = e2e::read_file(file);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), rows);
    EXPECT_EQ(text.rfind(u8(u8"TELFEE.TELがありません！"), 0), 0u) << text;
  }
}

TEST_P(Host, SnapshotAtTheEnd) {
  const std::string file = root_ + "/screen.png";
  const e2e::ProcessResult r = run({"--snapshot=" + file});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(e2e::read_file(file).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// libpng (and zlib with it) is loaded only when a PNG is written, unless it
// is linked in, SDL2 only for the window and ncursesw only for the terminal:
// the dynamic loader's own account of the files it loads.
TEST_P(Host, LibrariesAreLoadedOnlyForTheirUse) {
  put_log(cwd());
  const std::vector<std::pair<std::string, std::string>> env = {{"LD_DEBUG", "files"}};
  const e2e::ProcessResult plain = run({"--keys=ESC", "3"}, env);
  EXPECT_EQ(plain.status, 0) << plain.err;
  ASSERT_NE(plain.err.find("file=libc.so.6"), std::string::npos) << plain.err;
  EXPECT_EQ(plain.err.find("file=libpng16.so.16"), std::string::npos) << plain.err;
  EXPECT_EQ(plain.err.find("file=libSDL2"), std::string::npos) << plain.err;
  EXPECT_EQ(plain.err.find("file=libncursesw"), std::string::npos) << plain.err;
  EXPECT_EQ(plain.err.find("file=libtinfo"), std::string::npos) << plain.err;
  const std::string png = root_ + "/menu.png";
  const e2e::ProcessResult shot = run({"--keys=snap:" + png + " ESC", "3"}, env);
  EXPECT_EQ(shot.status, 0) << shot.err;
#ifdef RUKOSA_PNG_LOADED
  EXPECT_NE(shot.err.find("file=libpng16.so.16"), std::string::npos) << shot.err;
#else
  EXPECT_EQ(shot.err.find("file=libpng16.so.16"), std::string::npos) << shot.err;
#endif
  EXPECT_EQ(e2e::read_file(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_P(Host, KeysRunningOutWhileTheProgramWaitsEnd125) {
  put_log(cwd());
  const e2e::ProcessResult r = run({"3"});  // the main menu waits for a key
  EXPECT_EQ(r.status, 125);
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.rfind(name() + ": ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_TRUE(fs::exists(transcript_path()));
}

TEST_P(Host, KeyScriptDumpsTheScreenWhileTheProgramWaits) {
  put_log(cwd());
  const std::string text = root_ + "/menu.txt", png = root_ + "/menu.png";
  const e2e::ProcessResult r = run({"--keys=text:" + text + " snap:" + png + " ESC", "3"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string menu = e2e::read_file(text);
  EXPECT_NE(menu.find(u8(u8"RUKOSA98 Ver1.31 (PC-9800 専用)")), std::string::npos) << menu;
  EXPECT_NE(menu.find(u8(u8"選んでください")), std::string::npos) << menu;
  EXPECT_EQ(e2e::read_file(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

INSTANTIATE_TEST_SUITE_P(EditionS, Host, ::testing::Values("rukosa98"));

TEST(EditionP, WritesTheSummaryWhereTheConfigurationSays) {
  test_support::ScratchDir scratch("rk98e");
  const std::string root = scratch.str();
  fs::create_directory(root + "/cwd");
  fs::create_directory(root + "/hostprog");
  fs::copy_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL", root + "/cwd/TELFEE.TEL");
  e2e::write_file(root + "/cwd/rukosa.cfg", "  " + root + "/hostprog/ more words\r\n");
  e2e::ProcessRequest request;
  request.binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
  request.argv0 = request.binary;
  request.args = {"--display=headless", "--keys=ESC", "3"};
  request.cwd = root + "/cwd";
  const e2e::ProcessResult r = e2e::run_process(request);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string summary = e2e::read_file(root + "/hostprog/rukosa.dat");
  // March: 40 + 20 + 200 yen; February: 30 yen.
  EXPECT_EQ(summary.rfind("3\t月\r\n260\t今月の電話料金\r\n", 0), 0u) << summary;
  EXPECT_NE(summary.find("\r\n30\t先月の電話料金\r\n"), std::string::npos) << summary;
}

}  // namespace
