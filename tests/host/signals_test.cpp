// Every ending signal while a terminal is taken and the machine writes a
// file: the terminal gets its leave sequence and its modes back, the new
// file is removed and the old one stays, and the process still ends by the
// signal. Ctrl+Z restores before it stops.
#include "host/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/tty/terminal_restore.h"
#include "pc98/dos_path.h"
#include "pc98/libc.h"
#include "pc98/machine.h"
#include "tests/support/child_wait.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
namespace libc = pc98::libc;

constexpr char kLeave[] = "\x1b[?1049l<left>";

// A pseudo-terminal: the master the test reads, the slave the child takes
// as its standard input and output (the test keeps it open too, to read its
// modes after the child has ended).
struct Pty {
  int master = -1;
  int slave = -1;
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0) return;
    struct termios modes {};
    ::tcgetattr(slave, &modes);
    modes.c_lflag |= ICANON | ECHO | ISIG;
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes as written
    ::tcsetattr(slave, TCSANOW, &modes);
  }
  ~Pty() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  std::string waiting_output() const {
    std::string out;
    char buffer[4096];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) break;
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    return out;
  }
};

// In the child: the pty as the terminal, its modes remembered and then
// changed as a front end changes them, the leave sequence set.
void take_terminal(const Pty& pty) {
  const struct rlimit no_core {0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);  // the faults' default dumps a core
  ::dup2(pty.slave, STDIN_FILENO);
  ::dup2(pty.slave, STDOUT_FILENO);
  host::terminal::remember();
  host::terminal::set_leave_sequence(kLeave);
  struct termios raw {};
  ::tcgetattr(STDIN_FILENO, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

TEST(Signals, TheEndingSetHoldsEverySignalThatEndsAProcessByDefault) {
  const auto set = host::signals::ending_signals();
  const std::vector<int> got(set.begin(), set.end());
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGXCPU, SIGALRM, SIGVTALRM,
                  SIGPROF, SIGUSR1, SIGUSR2, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP,
                  SIGSYS, SIGRTMIN, SIGRTMAX}) {
    EXPECT_NE(std::find(got.begin(), got.end(), sig), got.end()) << strsignal(sig);
  }
  // Not those whose default stops, continues or is ignored, nor those
  // that cannot be caught.
  for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGCHLD, SIGWINCH, SIGURG, SIGKILL, SIGSTOP})
    EXPECT_EQ(std::find(got.begin(), got.end(), sig), got.end()) << strsignal(sig);
}

TEST(Signals, EachEndingSignalRestoresTheTerminalRemovesTheNewFileAndEndsByItself) {
  for (int sig : host::signals::ending_signals()) {
    SCOPED_TRACE(strsignal(sig));
    const test_support::ScratchDir scratch("rk98sig");
    const std::string dir = scratch.str();
    std::ofstream(dir + "/SUMMARY.DAT") << "old";
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::signal(sig, SIG_DFL);  // a sanitizer's handler of the faults
      host::signals::install_ending_handlers();
      take_terminal(pty);
      pc98::machine_reset();
      pc98::map_drive('A', dir);
      libc::FILE* f = libc::fopen("A:\\SUMMARY.DAT", "w");
      if (f == nullptr) ::_exit(10);
      libc::fputs("half of a new file", f);
      libc::fflush(f);
      std::raise(sig);
      ::_exit(11);  // not reached: the signal ends the process
    }
    const int wstatus = test_support::wait_child(pid, 30, "the child");
    ASSERT_NE(wstatus, -1);
    ASSERT_TRUE(WIFSIGNALED(wstatus)) << "exit status " << WEXITSTATUS(wstatus);
    EXPECT_EQ(WTERMSIG(wstatus), sig);
    EXPECT_EQ(pty.waiting_output(), kLeave);
    struct termios modes {};
    ASSERT_EQ(::tcgetattr(pty.slave, &modes), 0);
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ICANON | ECHO | ISIG));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"SUMMARY.DAT"});
    std::ifstream in(dir + "/SUMMARY.DAT");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  }
}

// A real fault, not a raised one (an illegal instruction): the handler
// restores and the process still ends by the fault.
TEST(Signals, AFaultRestoresTheTerminalAndEndsByTheFault) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGILL, SIG_DFL);
    host::signals::install_ending_handlers();
    take_terminal(pty);
    __builtin_trap();
  }
  const int wstatus = test_support::wait_child(pid, 30, "the child");
  ASSERT_TRUE(WIFSIGNALED(wstatus)) << wstatus;
  EXPECT_EQ(WTERMSIG(wstatus), SIGILL);
  EXPECT_EQ(pty.waiting_output(), kLeave);
}

// An ending signal ignored when the process starts (nohup) stays ignored.
TEST(Signals, AnIgnoredSignalStaysIgnored) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGHUP, SIG_IGN);
    host::signals::install_ending_handlers();
    std::raise(SIGHUP);
    ::_exit(0);
  }
  const int wstatus = test_support::wait_child(pid, 30, "the child");
  ASSERT_TRUE(WIFEXITED(wstatus)) << wstatus;
  EXPECT_EQ(WEXITSTATUS(wstatus), 0);
}

// Ctrl+Z gives the terminal back before the process stops; continued, the
// front end is told so.
TEST(Signals, CtrlZRestoresThenStopsAndTheResumeIsNoted) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(told[0]);
    // A group of its own, whose parent is in another group of the session:
    // never an orphaned group, which the kernel would not let Ctrl+Z stop,
    // however the suite itself was started.
    ::setpgid(0, 0);
    std::signal(SIGTSTP, SIG_DFL);
    std::signal(SIGCONT, SIG_DFL);
    take_terminal(pty);
    std::raise(SIGTSTP);
    const char resumed = host::signals::take_resumed() ? 'y' : 'n';
    [[maybe_unused]] const ssize_t w = ::write(told[1], &resumed, 1);
    ::_exit(0);
  }
  ::close(told[1]);
  // Until it has stopped, for at most half a minute.
  int wstatus = 0;
  pid_t got = 0;
  for (int i = 0; i < 6000 && (got = ::waitpid(pid, &wstatus, WUNTRACED | WNOHANG)) == 0; ++i)
    ::usleep(5000);
  if (got == 0) ::kill(pid, SIGKILL);
  ASSERT_EQ(got, pid) << "the child did not stop";
  ASSERT_TRUE(WIFSTOPPED(wstatus)) << wstatus;
  EXPECT_EQ(pty.waiting_output(), kLeave);
  struct termios modes {};
  ASSERT_EQ(::tcgetattr(pty.slave, &modes), 0);
  EXPECT_NE(modes.c_lflag & ICANON, 0u);
  ::kill(pid, SIGCONT);
  char resumed = 0;
  EXPECT_EQ(::read(told[0], &resumed, 1), 1);
  EXPECT_EQ(resumed, 'y');
  ::close(told[0]);
  wstatus = test_support::wait_child(pid, 30, "the child");
  ASSERT_TRUE(WIFEXITED(wstatus)) << wstatus;
}

}  // namespace
