// /proc readers for the conditions tests wait on.
#include "tests/support/proc_state.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {
namespace {

// The monotonic clock keeps wait_until's deadline steady when the system time is set.
long now_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

std::optional<BlockedCall> blocked_call(pid_t pid, pid_t tid) {
  const std::string path =
      "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid == 0 ? pid : tid) + "/syscall";
  std::ifstream in(path);
  std::string number;
  // The kernel writes "running" for a thread on the processor and -1 for one blocked outside a
  // system call; neither has arguments to read.
  if (!(in >> number) || number == "running" || number.empty() || number[0] == '-') return std::nullopt;
  BlockedCall call;
  call.number = std::stol(number);
  for (unsigned long long& a : call.args) {
    std::string word;
    if (!(in >> word)) return std::nullopt;
    // The number is decimal but the arguments are hexadecimal with a 0x prefix, which base 16
    // accepts.
    a = std::stoull(word, nullptr, 16);
  }
  return call;
}

std::optional<PollWait> poll_wait(pid_t pid) {
  const std::optional<BlockedCall> call = blocked_call(pid);
  if (!call) return std::nullopt;
  PollWait wait;
  // The descriptor count is the second argument of both poll and ppoll, so it is taken before the
  // call is told apart.
  wait.descriptors = static_cast<unsigned long>(call->args[1]);
#ifdef SYS_poll
  if (call->number == SYS_poll) {
    // poll's limit is an int, so its low 32 bits are read as signed: 0xffffffff gives -1, no
    // limit.
    wait.limit_ms = static_cast<long>(static_cast<int>(call->args[2]));
    return wait;
  }
#endif
  if (call->number == SYS_ppoll) {
    // A null timespec means ppoll waits without limit, which the default limit_ms of -1 already
    // says.
    if (call->args[2] == 0) return wait;
    // The timespec it points at, read from the process's memory.
    const int mem = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY);
    if (mem < 0) return std::nullopt;
    timespec limit{};
    // In /proc/PID/mem the file offset is the address in that process, so the pointer argument
    // serves as the offset.
    const ssize_t n = ::pread(mem, &limit, sizeof limit, static_cast<off_t>(call->args[2]));
    ::close(mem);
    if (n != static_cast<ssize_t>(sizeof limit)) return std::nullopt;
    wait.limit_ms = static_cast<long>(limit.tv_sec) * 1000 + limit.tv_nsec / 1000000;
    return wait;
  }
  return std::nullopt;
}

bool sleeps(pid_t pid, pid_t tid) {
  const std::optional<BlockedCall> call = blocked_call(pid, tid);
  if (!call) return false;
#ifdef SYS_nanosleep
  if (call->number == SYS_nanosleep) return true;
#endif
  return call->number == SYS_clock_nanosleep;
}

long long bytes_read(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long long value = 0;
  // Each line is a name with its colon and a number, so the pairs are read until rchar turns up.
  while (in >> name >> value)
    if (name == "rchar:") return value;
  return -1;
}

pid_t child_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child = 0;
  if (!(in >> child)) return 0;
  return child;
}

bool wait_until(const std::function<bool()>& cond, int seconds) {
  const long deadline = now_ms() + seconds * 1000L;
  for (;;) {
    // The condition is asked before the clock, so it gets one try even with seconds at 0.
    if (cond()) return true;
    if (now_ms() >= deadline) return false;
    ::usleep(2000);
  }
}

}  // namespace test_support
