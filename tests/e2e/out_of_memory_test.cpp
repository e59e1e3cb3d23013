// Out of memory: under an address-space limit scanned over the band where
// the program starts but cannot finish, every run either ends as it should
// or ends with one line ("out of memory") and the abnormal-end status;
// never an abort or a crash, and never an unfinished summary left behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAbnormal = 3;  // host/exit_status.h

class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rk98oom_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directory(root_ + "/cwd");
    fs::create_directory(root_ + "/host");
    e2e::write_file(root_ + "/cwd/TELFEE.TEL", e2e::read_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL"));
    e2e::write_file(root_ + "/cwd/rukosa.cfg", root_ + "/host/\r\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  e2e::ProcessResult run(long limit_kb) {
    e2e::write_file(root_ + "/host/rukosa.dat", kOld);
    e2e::ProcessRequest request;
    request.binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
    request.argv0 = request.binary;
    request.args = {"--display=headless", "--keys=1 RET SPACE ESC", "3"};
    request.cwd = root_ + "/cwd";
    request.timeout_seconds = 30;
    request.address_space_kb = limit_kb;
    return e2e::run_process(request, root_);
  }
  // The dynamic loader could not even map the C library: no part of ours ran.
  static bool never_started(const e2e::ProcessResult& r) {
    return r.status == 127 && r.err.find("error while loading shared libraries") != std::string::npos;
  }

  const std::string kOld = "2\told\r\n";
  std::string root_;
};

TEST_F(OutOfMemory, EveryLimitEndsWellOrWithOneLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#else
  // The lowest limit under which the run ends well, searched for in KiB.
  long bad = 1024, good = 1024 * 1024;
  ASSERT_EQ(run(good).status, 0);
  while (good - bad > 8) {
    const long mid = (bad + good) / 2;
    (run(mid).status == 0 ? good : bad) = mid;
  }
  // Downwards from there until the loader fails: each run ends well or says so.
  int said = 0;
  for (long kb = good + 64; kb > 0; kb -= 8) {
    const e2e::ProcessResult r = run(kb);
    SCOPED_TRACE("limit " + std::to_string(kb) + " KiB");
    if (never_started(r)) break;
    ASSERT_FALSE(r.timed_out);
    const std::vector<std::string> names = e2e::names_in(root_ + "/host");
    EXPECT_EQ(names, std::vector<std::string>{"rukosa.dat"});
    const std::string summary = e2e::read_file(root_ + "/host/rukosa.dat");
    if (r.status == 0) {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(summary.rfind("3\t", 0), 0u) << summary;
      continue;
    }
    ASSERT_EQ(r.status, kAbnormal) << r.err;
    EXPECT_EQ(r.err, "rukosa98p: out of memory\n");
    EXPECT_TRUE(summary == kOld || summary.rfind("3\t", 0) == 0) << summary;
    ++said;
  }
  EXPECT_GT(said, 0) << "no limit in the band ran out of memory";
#endif
}

}  // namespace
