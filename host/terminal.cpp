// Restoring the host terminal: remembered modes, the screen-leave bytes, and
// the exit and signal handlers that only restore and re-raise.
#include "host/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace host::terminal {
namespace {

struct Remembered {
  bool valid = false;
  int fd = -1;
  struct termios modes {};
};

// Standard input and standard output may be different terminals.
Remembered g_saved[2];
std::atomic<bool> g_remembered{false};

// The leave sequence lives in a fixed buffer so that a signal handler can
// write it without allocating. g_leave_length 0 means nothing to leave.
char g_leave[512];
std::atomic<size_t> g_leave_length{0};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT,
                            SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void write_all(int fd, const char* bytes, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, bytes, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone (a hang-up): nothing more to do
    }
    bytes += w;
    n -= static_cast<size_t>(w);
  }
}

void on_signal(int sig) {
  const int saved_errno = errno;
  restore();
  errno = saved_errno;
  // The handler was installed with SA_RESETHAND, so the default action is
  // back; raising again ends the process by this signal.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void on_exit() { restore(); }

// The self-pipe that wakes a poll() when a SIGCONT or SIGWINCH arrives.
int g_wake[2] = {-1, -1};
std::atomic<bool> g_resumed{false};
std::atomic<bool> g_resized{false};

void wake() {
  if (g_wake[1] >= 0) {
    const char b = 0;
    [[maybe_unused]] const ssize_t w = ::write(g_wake[1], &b, 1);
  }
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  ::sigaction(sig, &sa, nullptr);
}

// Ctrl+Z: give the terminal back, stop with the default action, and on
// being continued take up the handler again. The front end re-enters its
// screen mode when it next looks at its input (take_resumed).
void on_stop(int) {
  const int saved_errno = errno;
  restore();
  install(SIGTSTP, SIG_DFL, 0);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(SIGTSTP);
  install(SIGTSTP, on_stop, SA_RESTART);
  g_resumed.store(true);
  wake();
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  g_resumed.store(true);
  wake();
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  g_resized.store(true);
  wake();
  errno = saved_errno;
}

bool has_default_action(int sig) {
  struct sigaction old {};
  if (::sigaction(sig, nullptr, &old) != 0) return false;
  return old.sa_handler == SIG_DFL && (old.sa_flags & SA_SIGINFO) == 0;
}

}  // namespace

void remember() {
  if (g_remembered.exchange(true)) return;
  const int fds[2] = {STDIN_FILENO, STDOUT_FILENO};
  for (int i = 0; i < 2; ++i) {
    if (::isatty(fds[i]) && ::tcgetattr(fds[i], &g_saved[i].modes) == 0) {
      g_saved[i].fd = fds[i];
      g_saved[i].valid = true;
    }
  }
  std::atexit(on_exit);
  for (int sig : kSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) continue;
    // A handler someone else installed (a sanitizer's, or an ignored
    // signal under nohup) is left in place.
    if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO) != 0) continue;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    ::sigaction(sig, &sa, nullptr);
  }
  if (::pipe(g_wake) == 0) {
    for (int fd : g_wake) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  } else {
    g_wake[0] = g_wake[1] = -1;
  }
  // Under a shell without job control SIGTSTP may be ignored: left so.
  if (has_default_action(SIGTSTP)) install(SIGTSTP, on_stop, SA_RESTART);
  if (has_default_action(SIGCONT)) install(SIGCONT, on_continue, SA_RESTART);
  if (has_default_action(SIGWINCH)) install(SIGWINCH, on_resize, SA_RESTART);
}

int wake_fd() { return g_wake[0]; }

void drain_wake_fd() {
  if (g_wake[0] < 0) return;
  char buffer[64];
  while (::read(g_wake[0], buffer, sizeof buffer) > 0) {
  }
}

bool take_resumed() { return g_resumed.exchange(false); }
bool take_resized() { return g_resized.exchange(false); }

bool remembered() { return g_saved[0].valid || g_saved[1].valid; }

void set_leave_sequence(const std::string& bytes) {
  g_leave_length.store(0);
  const size_t n = bytes.size() < sizeof g_leave ? bytes.size() : sizeof g_leave;
  std::memcpy(g_leave, bytes.data(), n);
  g_leave_length.store(n);
}

void clear_leave_sequence() { g_leave_length.store(0); }

void restore() {
  const size_t n = g_leave_length.exchange(0);
  if (n > 0) {
    const int fd = g_saved[1].valid ? g_saved[1].fd : (g_saved[0].valid ? g_saved[0].fd : -1);
    if (fd >= 0) write_all(fd, g_leave, n);
  }
  for (const Remembered& r : g_saved) {
    if (r.valid) ::tcsetattr(r.fd, TCSANOW, &r.modes);
  }
}

}  // namespace host::terminal
