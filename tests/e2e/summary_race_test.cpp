// Edition P runs writing one summary directory at the same time, and runs
// killed at any moment of the write: a reader only ever finds a whole
// summary, the last writer's or an earlier one, never a mix or nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/child_wait.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class SummaryRace : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(root_ + "/cwd");
    fs::create_directory(root_ + "/host");
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL", root_ + "/cwd/TELFEE.TEL");
    e2e::write_file(root_ + "/cwd/rukosa.cfg", root_ + "/host/\r\n");
  }

  e2e::ProcessRequest request(int month) const {
    e2e::ProcessRequest r;
    r.binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
    r.argv0 = r.binary;
    r.args = {"--display=headless", "--keys=ESC", std::to_string(month)};
    r.cwd = root_ + "/cwd";
    r.timeout_seconds = 60;
    return r;
  }
  // The summary one run of that month writes, alone.
  std::string summary_of(int month) {
    const e2e::ProcessResult r = e2e::run_process(request(month));
    EXPECT_EQ(r.status, 0) << r.err;
    return e2e::read_file(root_ + "/host/rukosa.dat");
  }

  test_support::ScratchDir scratch_{"rk98r"};
  const std::string root_ = scratch_.str();
};

TEST_F(SummaryRace, ConcurrentWritersLeaveAWholeSummaryForEveryRead) {
  const std::string february = summary_of(2);
  const std::string march = summary_of(3);
  ASSERT_NE(february, march);
  ASSERT_EQ(march.rfind("3\t", 0), 0u);

  std::atomic<bool> writing{true};
  std::atomic<int> reads{0}, bad_reads{0};
  std::string bad_example;
  std::thread reader([&] {
    while (writing.load()) {
      const std::string now = e2e::read_file(root_ + "/host/rukosa.dat");
      ++reads;
      if (now != february && now != march && bad_reads++ == 0) bad_example = now;
    }
  });
  // Pairs of runs, one of each month, four pairs at a time.
  constexpr int kPairs = 100;
  constexpr int kAtOnce = 4;
  std::atomic<int> next{0}, failed_runs{0};
  std::vector<std::thread> runners;
  for (int t = 0; t < kAtOnce * 2; ++t) {
    runners.emplace_back([&, t] {
      const int month = t % 2 == 0 ? 2 : 3;
      for (int i = next++; i < kPairs * 2; i = next++) {
        if (e2e::run_process(request(month)).status != 0) ++failed_runs;
      }
    });
  }
  for (std::thread& t : runners) t.join();
  writing = false;
  reader.join();
  EXPECT_EQ(failed_runs.load(), 0);
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(bad_reads.load(), 0) << "of " << reads.load() << " reads, e.g. \"" << bad_example
                                 << "\"";
  const std::string last = e2e::read_file(root_ + "/host/rukosa.dat");
  EXPECT_TRUE(last == february || last == march);
  EXPECT_EQ(e2e::names_in(root_ + "/host"), std::vector<std::string>{"rukosa.dat"});
}

// SIGKILL at a random moment of a run: the summary is the old one or the
// new one. A temporary file the kill leaves is never written through by a
// later run.
TEST_F(SummaryRace, AKillAtAnyMomentLeavesTheOldOrTheNewSummary) {
  const std::string february = summary_of(2);
  const std::string march = summary_of(3);
  // How long a run takes, to spread the kills over it (microseconds).
  auto now_us = [] {
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
  };
  const long started = now_us();
  summary_of(2);
  const long run_time = now_us() - started;
  std::mt19937 random(12345);
  std::uniform_int_distribution<long> delay(0, std::max<long>(1, run_time));
  int killed = 0;
  for (int i = 0; i < 60; ++i) {
    const int month = i % 2 == 0 ? 3 : 2;
    test_support::ProcessRequest run;
    run.binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
    run.argv0 = "rukosa98p";
    run.args = {"--display=headless", "--keys=ESC", std::to_string(month)};
    run.cwd = root_ + "/cwd";
    test_support::Redirects nothing;
    nothing.out = nothing.err = "/dev/null";
    const pid_t pid = test_support::start_process(run, nothing);
    ASSERT_GT(pid, 0);
    // Killed at a moment drawn at random within a run's time.
    ::usleep(static_cast<useconds_t>(delay(random)));
    ::kill(pid, SIGKILL);
    const int wstatus = test_support::wait_child(pid, 60, "rukosa98p");
    ASSERT_NE(wstatus, -1);
    if (WIFSIGNALED(wstatus)) ++killed;
    const std::string now = e2e::read_file(root_ + "/host/rukosa.dat");
    EXPECT_TRUE(now == february || now == march) << "after kill " << i << ": \"" << now << "\"";
  }
  EXPECT_GT(killed, 0);
  // What the kills left beside the summary (a new file not yet renamed) is
  // never written through by a later run: its bytes, kept through a second
  // link, stay as they were, whether the run leaves the name or replaces it.
  fs::create_directory(root_ + "/kept");
  std::vector<std::pair<std::string, std::string>> left;
  for (const std::string& name : e2e::names_in(root_ + "/host")) {
    if (name == "rukosa.dat") continue;
    fs::create_hard_link(root_ + "/host/" + name, root_ + "/kept/" + name);
    left.emplace_back(name, e2e::read_file(root_ + "/kept/" + name));
  }
  EXPECT_EQ(summary_of(3), march);
  for (const auto& [name, bytes] : left) EXPECT_EQ(e2e::read_file(root_ + "/kept/" + name), bytes) << name;
}

}  // namespace
