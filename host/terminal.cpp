// Restoring the host terminal: remembered modes, the screen-leave bytes, and
// the exit and signal handlers that only restore and re-raise.
#include "host/terminal.h"

#include <termios.h>
#include <unistd.h>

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
}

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
