// Restoring the host terminal: remembered modes and the screen-leave bytes,
// put back at exit and by the signal handlers (host/signals.h).
#include "host/tty/terminal_restore.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "host/signals.h"
#include "host/tty/terminal_writer.h"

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
  // Before ncurses starts, so that it leaves these signals to their owner.
  signals::on_ending(restore);
  signals::install_ending_handlers();
  signals::watch_stop_and_resize();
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
  // A picture or string the writer left open is ended first: inside a
  // string the terminal would take the leave sequence as the string's text.
  end_what_is_open(g_saved[1].valid ? g_saved[1].fd : -1);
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
