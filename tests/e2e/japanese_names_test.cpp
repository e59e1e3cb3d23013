// Japanese directory names on the host (UTF-8) where both editions look:
// TELFEE, the current directory, the program's directory and the directory
// rukosa.cfg names (written in Shift-JIS, as on the machine). A name that
// Shift-JIS cannot hold is not found, and the host says why.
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

struct Name {
  std::string host;  // UTF-8, as the host's file system holds it
  std::string sjis;  // as the program holds it (this file's literals are Shift-JIS)
};

// Short kana and kanji, among them the ones whose Shift-JIS second byte is
// 5Ch (ソ 表 能) and whose UTF-8 ends in a byte that reads as a Shift-JIS
// lead byte (あ), half-width kana and a mixed name.
const std::vector<Name> kNames = {
    {u8(u8"あ"), "あ"},         {u8(u8"ソ"), "ソ"},         {u8(u8"表"), "表"},
    {u8(u8"能"), "能"},         {u8(u8"ログ"), "ログ"},     {u8(u8"電話料金"), "電話料金"},
    {u8(u8"ﾛｸﾞ"), "ﾛｸﾞ"},       {u8(u8"記録 2024"), "記録 2024"},
};

const std::string kNoLogUtf8 = u8(u8"TELFEE.TELがありません！\n");

class JapaneseNames : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
  }

  std::string program() const { return GetParam(); }
  void put_log(const std::string& dir) {
    fs::create_directories(dir);
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL", dir + "/TELFEE.TEL",
                  fs::copy_options::overwrite_existing);
  }
  e2e::ProcessResult run(const std::string& cwd, const std::string& argv0,
                         std::vector<std::pair<std::string, std::string>> env = {}) {
    fs::create_directories(cwd);
    e2e::ProcessRequest request;
    request.binary = std::string(RUKOSA_BUILD_DIR) + "/" + program();
    request.argv0 = argv0;
    request.args = {"--display=headless", "--keys=ESC", "3"};
    request.cwd = cwd;
    request.env = std::move(env);
    request.timeout_seconds = 30;
    return e2e::run_process(request);
  }
  std::string plain_bin() const { return root_ + "/bin/" + program(); }

  test_support::ScratchDir scratch_{"rk98j"};
  const std::string root_ = scratch_.str();
};

TEST_P(JapaneseNames, TelfeeNamesAJapaneseDirectory) {
  for (const Name& n : kNames) {
    SCOPED_TRACE(n.host);
    const std::string dir = root_ + "/logs/" + n.host;
    put_log(dir);
    const e2e::ProcessResult r = run(root_ + "/cwd", plain_bin(), {{"TELFEE", dir}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
  }
}

TEST_P(JapaneseNames, TheCurrentDirectoryHasAJapaneseName) {
  for (const Name& n : kNames) {
    SCOPED_TRACE(n.host);
    const std::string cwd = root_ + "/here/" + n.host;
    put_log(cwd);
    const e2e::ProcessResult r = run(cwd, plain_bin());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
}

TEST_P(JapaneseNames, TheProgramsDirectoryHasAJapaneseName) {
  for (const Name& n : kNames) {
    SCOPED_TRACE(n.host);
    const std::string bin = root_ + "/tools/" + n.host;
    put_log(bin);
    const e2e::ProcessResult r = run(root_ + "/cwd", bin + "/" + program());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
}

// A character Shift-JIS cannot write (Hangul here): the place is not found,
// even with a directory literally named "?" holding a log, and the host
// says why in one line.
TEST_P(JapaneseNames, ANameShiftJisCannotHoldIsNotFound) {
  const std::string dir = root_ + "/" + u8(u8"한");
  put_log(dir);
  put_log(root_ + "/?");
  const e2e::ProcessResult r = run(root_ + "/cwd", plain_bin(), {{"TELFEE", dir}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kNoLogUtf8);
  EXPECT_NE(r.err.find(program() + ": the environment variable TELFEE=" + dir +
                       " cannot be written in Shift-JIS"),
            std::string::npos)
      << r.err;
  // The program's own directory likewise.
  const e2e::ProcessResult beside = run(root_ + "/cwd", dir + "/" + program());
  EXPECT_EQ(beside.status, 1);
  EXPECT_EQ(beside.out, kNoLogUtf8);
  EXPECT_NE(beside.err.find(program() + ": the program's path " + dir + "/" + program() +
                            " cannot be written in Shift-JIS"),
            std::string::npos)
      << beside.err;
}

// A character that Shift-JIS writes only as another one (〜 as ～, ¥ as
// "\", ‾ as "~") would come back as another name: a directory that does
// hold a log under that other name is not taken for the one asked for.
TEST_P(JapaneseNames, ANameThatWouldComeBackAsAnotherIsNotFound) {
  struct Case {
    std::string asked;  // TELFEE, below root_
    std::string other;  // where the machine's bytes would lead, below root_
  };
  const std::vector<Case> cases = {
      {u8(u8"ログ〜"), u8(u8"ログ～")},
      {u8(u8"a¥b"), "a/b"},
      {u8(u8"c‾d"), "c~d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    fs::create_directories(root_ + "/" + c.asked);
    put_log(root_ + "/" + c.other);
    const e2e::ProcessResult r = run(root_ + "/cwd", plain_bin(), {{"TELFEE", root_ + "/" + c.asked}});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.out, kNoLogUtf8);
    EXPECT_NE(r.err.find("cannot be written in Shift-JIS"), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, JapaneseNames, ::testing::Values("rukosa98", "rukosa98p"));

// Edition P writes its summary into the Japanese directory its rukosa.cfg
// names in Shift-JIS, from a current directory with a Japanese name.
TEST(JapaneseNamesP, TheConfigurationNamesAJapaneseDirectory) {
  test_support::ScratchDir scratch("rk98j");
  const std::string root = scratch.str();
  for (const Name& n : kNames) {
    if (n.host.find(' ') != std::string::npos) continue;  // the word would end there
    SCOPED_TRACE(n.host);
    const std::string cwd = root + "/" + n.host + "/cwd";
    const std::string host_dir = root + "/" + n.host + "/host";
    fs::create_directories(cwd);
    fs::create_directories(host_dir);
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL", cwd + "/TELFEE.TEL");
    e2e::write_file(cwd + "/rukosa.cfg", root + "\\" + n.sjis + "\\host\\\r\n");
    e2e::ProcessRequest request;
    request.binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
    request.argv0 = request.binary;
    request.args = {"--display=headless", "--keys=ESC", "3"};
    request.cwd = cwd;
    request.timeout_seconds = 30;
    const e2e::ProcessResult r = e2e::run_process(request);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(e2e::read_file(host_dir + "/rukosa.dat").rfind("3\t月\r\n260\t", 0), 0u);
  }
}

}  // namespace
