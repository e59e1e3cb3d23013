// A file-size limit reached while the terminal front end runs: the write
// past the limit raises SIGXFSZ, whether it writes the summary (edition P's
// rukosa.dat, by way of rukosa.$$$) or the transcript.
// The run ends by that signal with the terminal given back (its modes and
// the main screen) and no temporary file left; the old summary stays.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"

namespace {

namespace fs = std::filesystem;

// xterm's rmcup, the last of the leave sequence.
const std::string kMainScreen = "\x1b[?1049l\x1b[23;0;0t";

struct LimitCase {
  const char* what;
  bool transcript;  // the transcript reaches the limit (else the summary)
};

class FileLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FileLimit, EndsBySigxfszWithTheTerminalGivenBackAndNoTemporaryFile) {
  char pattern[] = "/tmp/rk98lim_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  fs::create_directory(root + "/host");
  fs::copy_file(std::string(TEST_SOURCE_DIR) + "/screens/FEBMAR.TEL", root + "/TELFEE.TEL");
  const bool transcript = GetParam().transcript;
  // The summary is written only where it is to reach the limit.
  if (!transcript) e2e::write_file(root + "/rukosa.cfg", root + "/host/\r\n");
  e2e::write_file(root + "/host/rukosa.dat", "old");

  struct winsize size {};
  size.ws_col = 110;
  size.ws_row = 34;
  size.ws_xpixel = 660;
  size.ws_ypixel = 442;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(root.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", "xterm", 1);
    // Less than the summary's eleven lines, less than the first screen.
    const rlim_t limit = 64;
    const struct rlimit fsize {limit, limit};
    const struct rlimit no_core {0, 0};
    ::setrlimit(RLIMIT_FSIZE, &fsize);
    ::setrlimit(RLIMIT_CORE, &no_core);
    const std::string binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
    const std::string transcript_option = "--transcript=" + root + "/transcript.bin";
    std::vector<const char*> argv = {binary.c_str(), "--display=tty", "--graphics=kitty",
                                     "--ambiguous=narrow", "--date=1996-05-02",
                                     "--keys=RET SPACE ESC"};
    if (transcript) argv.push_back(transcript_option.c_str());
    argv.push_back("3");
    argv.push_back(nullptr);
    ::execv(binary.c_str(), const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  // The terminal's side held open here, to read its modes at the end.
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  // Read until the program has ended (the side held here keeps the
  // terminal from ending), then what is left.
  std::string out;
  int status = -1;
  char buffer[65536];
  for (int i = 0; i < 3000; ++i) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 10) > 0) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) out.append(buffer, static_cast<size_t>(n));
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    status = -1;
  }
  if (status == -1) ::kill(pid, SIGKILL);
  for (pollfd p{master, POLLIN, 0}; ::poll(&p, 1, 0) > 0;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ASSERT_NE(status, -1) << "the program did not end";
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_TRUE(out.ends_with(kMainScreen)) << "the main screen was not given back";
  struct termios modes {};
  ASSERT_EQ(::tcgetattr(slave, &modes), 0);
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ICANON | ECHO | ISIG))
      << "the terminal was left raw";
  ::close(slave);
  ::close(master);
  EXPECT_EQ(e2e::names_in(root + "/host"), std::vector<std::string>{"rukosa.dat"});
  EXPECT_EQ(e2e::read_file(root + "/host/rukosa.dat"), "old");
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Writes, FileLimit,
                         ::testing::Values(LimitCase{"Summary", false},
                                           LimitCase{"Transcript", true}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
