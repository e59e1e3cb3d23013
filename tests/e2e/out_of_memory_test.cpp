// Out of memory: under an address-space limit scanned over the band where
// the program starts but cannot finish, every run either ends as it should
// or ends with one line ("out of memory") and the abnormal-end status;
// never an abort or a crash, and never an unfinished summary left behind.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "host/exit_status.h"
#include "tests/support/child_wait.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAbnormal = host::exit_status::kAbnormal;

class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(root_ + "/cwd");
    fs::create_directory(root_ + "/host");
    e2e::write_file(root_ + "/cwd/TELFEE.TEL", e2e::read_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL"));
    e2e::write_file(root_ + "/cwd/rukosa.cfg", root_ + "/host/\r\n");
  }

  e2e::ProcessResult run(long limit_kb) {
    e2e::write_file(root_ + "/host/rukosa.dat", kOld);
    e2e::ProcessRequest request;
    request.binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
    request.argv0 = request.binary;
    request.args = {"--display=headless", "--keys=1 RET SPACE ESC", "3"};
    request.cwd = root_ + "/cwd";
    request.timeout_seconds = 30;
    request.address_space_kb = limit_kb;
    return e2e::run_process(request);
  }
  // The dynamic loader could not even map the C library, or set up the
  // first thread: no part of ours ran.
  static bool never_started(const e2e::ProcessResult& r) {
    return r.status == 127 && (r.err.find("error while loading shared libraries") != std::string::npos ||
                               r.err.find("cannot allocate TLS data structures") != std::string::npos);
  }

  // The same on a terminal (a pty of 80 x 25): Escape typed while it runs;
  // status (or 128 + a signal) and all it wrote.
  std::pair<int, std::string> run_on_terminal(long limit_kb) {
    e2e::write_file(root_ + "/host/rukosa.dat", kOld);
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return {-1, ""};
    if (pid == 0) {
      const rlimit limit{static_cast<rlim_t>(limit_kb) * 1024, static_cast<rlim_t>(limit_kb) * 1024};
      if (::chdir((root_ + "/cwd").c_str()) != 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
      ::setenv("TERM", "xterm", 1);
      const std::string binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
      ::execl(binary.c_str(), binary.c_str(), "--display=tty", "--graphics=braille", "--ambiguous=narrow",
              "--date=1996-03-20", "3", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::string out;
    int status = -1;
    for (int i = 0; i < 3000; ++i) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) {
        char buffer[65536];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
          out.append(buffer, static_cast<size_t>(n));
        } else {
          // The terminal's other side is closed: the program has ended, or
          // is ending.
          status = test_support::exit_status(test_support::wait_child(pid, 30, "rukosa98p"));
          break;
        }
      }
      // Escape, once the menu is drawn ("0." is its last entry), again now and then.
      if (i % 20 == 0 && out.find("0.") != std::string::npos) {
        const char escape = '\x1b';
        if (::write(master, &escape, 1) != 1) {
        }
      }
      int ws = 0;
      if (::waitpid(pid, &ws, WNOHANG) == pid) {
        status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
        break;
      }
    }
    for (pollfd p{master, POLLIN, 0}; ::poll(&p, 1, 0) > 0;) {
      char buffer[65536];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    if (status == -1 && ::kill(pid, 0) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    ::close(master);
    return {status, out};
  }

  const std::string kOld = "2\told\r\n";
  test_support::ScratchDir scratch_{"rk98oom"};
  const std::string root_ = scratch_.str();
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

// On a terminal: every limit under which the terminal was taken (the
// alternate screen entered) ends well, or with "out of memory" and status 3
// with the terminal given back (the alternate screen left after it was last
// entered; the cursor, paste mode and keypad mode as before).
TEST_F(OutOfMemory, OnATerminalTheTerminalIsGivenBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#else
  long bad = 1024, good = 1024 * 1024;
  ASSERT_EQ(run_on_terminal(good).first, 0);
  while (good - bad > 16) {
    const long mid = (bad + good) / 2;
    (run_on_terminal(mid).first == 0 ? good : bad) = mid;
  }
  int said = 0;
  for (long kb = good + 64; kb > good - 1024 && kb > 0; kb -= 16) {
    const auto [status, out] = run_on_terminal(kb);
    SCOPED_TRACE("limit " + std::to_string(kb) + " KiB");
    const size_t entered = out.rfind("\x1b[?1049h");
    if (entered == std::string::npos) {
      // Not yet on the terminal: what failed (the C library's locale or
      // terminal description) was said; never a crash.
      EXPECT_TRUE(status >= 0 && status < 128) << status;
      continue;
    }
    EXPECT_EQ(e2e::names_in(root_ + "/host"), std::vector<std::string>{"rukosa.dat"});
    if (status == 0) continue;
    ASSERT_EQ(status, kAbnormal) << out;
    EXPECT_NE(out.find("rukosa98p: out of memory"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[?1049l", entered), std::string::npos) << "the alternate screen was not left";
    // A mode set since is given back after it was last set.
    for (const auto& [set, reset] : {std::pair<const char*, const char*>{"\x1b[?25l", "\x1b[?25h"},
                                     {"\x1b[?2004h", "\x1b[?2004l"}, {"\x1b[?1h", "\x1b[?1l"}}) {
      const size_t at = out.rfind(set);
      if (at != std::string::npos && at > entered) {
        EXPECT_NE(out.find(reset, at), std::string::npos) << "not given back: " << reset + 1;
      }
    }
    ++said;
  }
  EXPECT_GT(said, 0) << "no limit in the band ran out of memory on the terminal";
#endif
}

}  // namespace
