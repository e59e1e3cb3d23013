// The one owner of the process's signal handlers: the ending signals clean
// up and end the process by the signal; Ctrl+Z, SIGCONT and SIGWINCH are
// noted for the front end that keeps the screen.
#include "host/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <vector>

#include "pc98/libc_host.h"

namespace host::signals {
namespace {

// What the handlers put back before the process ends or stops.
constexpr int kMaxRestorers = 4;
std::atomic<void (*)()> g_restorers[kMaxRestorers];

void run_restorers() {
  for (const auto& r : g_restorers)
    if (void (*restore)() = r.load()) restore();
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  ::sigaction(sig, &sa, nullptr);
}

bool has_default_action(int sig) {
  struct sigaction old {};
  if (::sigaction(sig, nullptr, &old) != 0) return false;
  return old.sa_handler == SIG_DFL && (old.sa_flags & SA_SIGINFO) == 0;
}

// The default action back, and the signal raised again and let through:
// the process ends by it (with a core where its default dumps one).
[[noreturn]] void end_by(int sig) {
  install(sig, SIG_DFL, 0);
  ::raise(sig);  // held while the handler runs
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::_exit(128 + sig);  // not reached
}

void on_ending_signal(int sig) {
  pc98::libc::discard_unfinished_files();
  run_restorers();
  end_by(sig);
}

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

// Ctrl+Z: put back what was registered, stop with the default action, and
// on being continued take up the handler again. The front end enters its
// screen mode again when it next looks at its input (take_resumed). A write
// it interrupts is not restarted: the terminal's writer drops the rest of a
// picture cut by the stop rather than send it to the shell's screen.
void on_stop(int) {
  const int saved_errno = errno;
  run_restorers();
  install(SIGTSTP, SIG_DFL, 0);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(SIGTSTP);
  install(SIGTSTP, on_stop, 0);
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

std::vector<int> make_ending_signals() {
  std::vector<int> s = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,
                        SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGSEGV,
                        SIGBUS,  SIGFPE,  SIGILL,    SIGTRAP, SIGABRT};
#ifdef SIGIO
  s.push_back(SIGIO);
#endif
#ifdef SIGPWR
  s.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  s.push_back(SIGSTKFLT);
#endif
#ifdef SIGRTMIN
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) s.push_back(sig);
#endif
  return s;
}

}  // namespace

std::span<const int> ending_signals() {
  static const std::vector<int> signals = make_ending_signals();
  return signals;
}

void install_ending_handlers() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  // Every ending signal is held while a handler runs, so that a second one
  // does not cut the first one's restoring short.
  struct sigaction sa {};
  sa.sa_handler = on_ending_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : ending_signals()) sigaddset(&sa.sa_mask, sig);
  // One call a signal: each put in and its old action read back at once,
  // and one the process was started with ignored (nohup's SIGHUP; only an
  // ignored action outlives exec) given back. They are held meanwhile, so
  // that none comes to the new handler before it is known to be wanted (a
  // signal pending while its action is set to be ignored is dropped).
  sigset_t held, before;
  sigemptyset(&held);
  for (int sig : ending_signals()) sigaddset(&held, sig);
  ::pthread_sigmask(SIG_BLOCK, &held, &before);
  for (int sig : ending_signals()) {
    struct sigaction old {};
    if (::sigaction(sig, &sa, &old) != 0) continue;
    if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO) != 0) ::sigaction(sig, &old, nullptr);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void on_ending(void (*restore)()) {
  for (auto& r : g_restorers)
    if (r.load() == restore) return;
  for (auto& r : g_restorers) {
    void (*none)() = nullptr;
    if (r.compare_exchange_strong(none, restore)) return;
  }
}

void watch_stop_and_resize() {
  static std::atomic<bool> watching{false};
  if (watching.exchange(true)) return;
  if (::pipe(g_wake) == 0) {
    for (int fd : g_wake) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  } else {
    g_wake[0] = g_wake[1] = -1;
  }
  if (has_default_action(SIGTSTP)) install(SIGTSTP, on_stop, 0);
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

}  // namespace host::signals
