// Runs started in unlucky surroundings: without a standard descriptor, in
// a directory that was removed, without HOME, under names holding control
// characters, ended by signals. The program's files and messages stay what
// they are in a run without the mishap.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class UnluckyRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(cwd());
  }
  std::string cwd() const { return root_ + "/cwd"; }
  std::string log_bytes() const { return e2e::read_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL"); }
  void put_log() { e2e::write_file(cwd() + "/TELFEE.TEL", log_bytes()); }
  void put_config() { e2e::write_file(cwd() + "/rukosa.cfg", ".\\\r\n"); }

  e2e::ProcessResult run(const std::string& program, const std::vector<std::string>& args,
                         std::vector<int> closed = {}) {
    e2e::ProcessRequest request;
    request.binary = std::string(RUKOSA_BUILD_DIR) + "/" + program;
    request.argv0 = request.binary;
    request.args = {"--display=headless"};
    request.args.insert(request.args.end(), args.begin(), args.end());
    request.cwd = cwd();
    request.timeout_seconds = 30;
    request.closed = std::move(closed);
    return e2e::run_process(request);
  }

  test_support::ScratchDir scratch_{"rk98u"};
  const std::string root_ = scratch_.str();
};

// A run started with standard input, output or error closed: the files it
// opens never take their numbers, so nothing meant for the terminal lands
// in the transcript or the summary. A summary written, a month without
// data (the program's message), no log at all (the host's line too).
TEST_F(UnluckyRuns, AStandardDescriptorClosedAtStartNeverTakesAFile) {
  struct Case {
    const char* what;
    bool log;
    const char* month;
  };
  const Case cases[] = {{"a summary written", true, "3"}, {"no data", true, "13"}, {"no log", false, "3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&] {
      fs::remove_all(cwd());
      fs::remove(root_ + "/transcript");
      fs::create_directory(cwd());
      if (c.log) put_log();
      put_config();
    };
    prepare();
    const std::vector<std::string> args{"--keys=ESC", "--transcript=" + root_ + "/transcript", c.month};
    const e2e::ProcessResult want = run("rukosa98p", args);
    ASSERT_FALSE(want.timed_out);
    const std::string want_transcript = e2e::read_file(root_ + "/transcript");
    const std::string want_summary = e2e::read_file(cwd() + "/rukosa.dat");
    for (int fd : {0, 1, 2}) {
      SCOPED_TRACE("descriptor " + std::to_string(fd) + " closed");
      prepare();
      const e2e::ProcessResult r = run("rukosa98p", args, {fd});
      ASSERT_FALSE(r.timed_out);
      EXPECT_EQ(r.status, want.status) << r.err;
      EXPECT_EQ(e2e::read_file(root_ + "/transcript"), want_transcript);
      EXPECT_EQ(e2e::read_file(cwd() + "/rukosa.dat"), want_summary);
      if (fd != 1) {
        EXPECT_EQ(r.out, want.out);
      }
      if (fd != 2) {
        EXPECT_EQ(r.err, want.err);
      }
    }
  }
}

// A directory whose name holds a line end and escape sequences: the host's
// line about it is one line, with those characters written out, and never
// reaches the terminal as a title change or a cleared screen.
TEST_F(UnluckyRuns, AFileNameWithControlCharactersIsShownWrittenOut) {
  const std::string raw = root_ + "/odd\n\x1b]0;title\a\x1b[2J";
  const std::string shown = root_ + "/odd\\n\\x1b]0;title\\x07\\x1b[2J";
  fs::create_directory(raw);
  fs::create_directory(raw + "/TELFEE.TEL");  // there, but no file
  e2e::ProcessRequest request;
  request.binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
  request.argv0 = request.binary;
  request.args = {"--display=headless", "3"};
  request.cwd = cwd();
  request.env = {{"TELFEE", raw}};
  request.timeout_seconds = 30;
  const e2e::ProcessResult r = e2e::run_process(request);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "rukosa98p: cannot read " + shown +
                       "/TELFEE.TEL: not a regular file (a directory); the program was told there is no such file\n");
}

}  // namespace
