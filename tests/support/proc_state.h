// What another process (or a thread of this one) is doing, as Linux tells in
// /proc: the conditions tests wait on instead of a time, such as "the
// program has read the keys typed and sleeps waiting for the next one".
#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>

namespace test_support {

// The system call a thread sleeps in (/proc/PID/task/TID/syscall), its
// number and first arguments; none while it runs or when it cannot be read.
// tid 0: the process's main thread.
struct BlockedCall {
  long number = -1;
  unsigned long long args[6] = {};
};
std::optional<BlockedCall> blocked_call(pid_t pid, pid_t tid = 0);

// The poll or ppoll the process's main thread sleeps in: how many
// descriptors it watches and its time limit (ms), -1 for none.
struct PollWait {
  unsigned long descriptors = 0;
  long limit_ms = -1;
};
std::optional<PollWait> poll_wait(pid_t pid);

// Whether the thread sleeps in nanosleep or clock_nanosleep.
bool sleeps(pid_t pid, pid_t tid);

// Bytes the process has read with read() and its kin so far (rchar of
// /proc/PID/io); -1 when it cannot be told.
long long bytes_read(pid_t pid);

// The first child of pid (0 when it has none).
pid_t child_of(pid_t pid);

// Asks cond again, every few milliseconds, until it holds (true) or seconds
// pass (false).
bool wait_until(const std::function<bool()>& cond, int seconds);

}  // namespace test_support
