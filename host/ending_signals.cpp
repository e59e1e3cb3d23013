// Handlers of the catchable ending signals: clean up, then re-raise.
#include "host/ending_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include "host/terminal.h"
#include "pc98/libc_host.h"

namespace host {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

void on_ending_signal(int sig) {
  const int saved_errno = errno;
  pc98::libc::discard_unfinished_files();
  terminal::restore();
  errno = saved_errno;
  // Installed with SA_RESETHAND: the default action is back, and raising
  // again ends the process by this signal.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void install_ending_signal_handlers() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  for (int sig : kSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) continue;
    if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO) != 0) continue;
    struct sigaction sa {};
    sa.sa_handler = on_ending_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    ::sigaction(sig, &sa, nullptr);
  }
}

}  // namespace host
