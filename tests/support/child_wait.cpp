// Waits on child processes, each bounded by a deadline on the monotonic clock.
#include "tests/support/child_wait.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace test_support {
namespace {

long now_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  // Whole milliseconds, the rest of the nanoseconds cut off: 2 s and 345678901 ns give 2345.
  return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

int wait_child(pid_t pid, int seconds, const char* what) {
  // waitpid and kill take zero and negative ids as groups of processes, so the -1 of a failed fork
  // must stop here.
  if (pid <= 0) return -1;
  const long deadline = now_ms() + seconds * 1000L;
  int wstatus = 0;
  for (;;) {
    const pid_t ended = ::waitpid(pid, &wstatus, WNOHANG);
    if (ended == pid) return wstatus;
    if (ended < 0 && errno != EINTR) return -1;
    if (now_ms() >= deadline) break;
    ::usleep(5000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &wstatus, 0);  // SIGKILL cannot be caught: this returns
  ADD_FAILURE() << what << " (process " << pid << ") did not end within " << seconds
                << " s and was killed";
  return -1;
}

std::string read_to_end(int fd, pid_t pid, int seconds, const char* what) {
  const long deadline = now_ms() + seconds * 1000L;
  std::string out;
  char buffer[4096];
  for (;;) {
    const long left = deadline - now_ms();
    if (left <= 0) {
      // The writer is only signalled here, not reaped: the caller still has to wait for it. What
      // was read so far is returned.
      if (pid > 0) ::kill(pid, SIGKILL);
      ADD_FAILURE() << what << " (process " << pid << ") did not finish its output within "
                    << seconds << " s and was killed";
      return out;
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    // A poll that timed out goes back to the top, where the spent deadline kills the writer and
    // reports it.
    if (ready <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A pipe ends only when every copy of its write end is closed, so a copy still open in the
    // caller would hold this until the deadline.
    if (n <= 0) return out;
    out.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace test_support
