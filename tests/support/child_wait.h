// Waiting for a child process with a time limit: a child that does not end
// in time is killed and the test fails saying so, instead of the whole run
// waiting for the test runner's own limit.
#pragma once
#include <sys/types.h>

#include <string>

namespace test_support {

// The wait status of pid once it has ended. When it has not ended within
// seconds it is killed, a test failure names what, and -1 is answered.
int wait_child(pid_t pid, int seconds, const char* what);

// Everything fd gives until its end, for at most seconds; when the time runs
// out first, pid (the writer) is killed and a test failure names what.
std::string read_to_end(int fd, pid_t pid, int seconds, const char* what);

}  // namespace test_support
