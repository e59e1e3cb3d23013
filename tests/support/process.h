// Running a program as a separate process from a test: its words, current
// directory and environment, standard input, and its output and status,
// always with a time limit so that a hang fails the test instead of the run.
#pragma once
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct ProcessRequest {
  std::string binary;             // the file executed; a name without '/' is looked up on PATH
  std::string argv0;              // the name it is started under; empty: binary
  std::vector<std::string> args;  // the words after it
  std::string cwd;                // empty: the test's own
  // Put into the inherited environment, replacing a variable of the same name.
  std::vector<std::pair<std::string, std::string>> env;
  std::vector<std::string> unset;  // names taken out of the inherited environment
  std::string input;               // standard input's bytes (run_process); none: /dev/null
  int timeout_seconds = 60;        // then the run is killed
  // Run as the user nobody when the tests run as root, so that file modes
  // hold for it (root reads and writes past them); run_process only.
  bool as_nobody = false;
  std::vector<int> closed;  // standard descriptors (0, 1, 2) the program is started without
  long address_space_kb = 0;  // the child's address-space limit (RLIMIT_AS) in KiB; 0: none
};

struct ProcessResult {
  int status = -1;         // exit status, or 128 + signal number
  std::string out;         // standard output
  std::string err;         // standard error
  bool timed_out = false;  // killed for running past the request's time
  long max_rss_kb = 0;     // the child's peak resident memory
};

// Runs the request to its end (or its time limit). Output is collected in
// files of a scratch directory, so that a descendant that keeps the
// descriptors open cannot hold the test up.
ProcessResult run_process(const ProcessRequest& request);

// Where a started process's standard descriptors go: a path each ("" keeps
// the test's own), and a descriptor of the test's handed on as descriptor 3
// (-1: none).
struct Redirects {
  std::string in = "/dev/null";
  std::string out;
  std::string err;
  int fd3 = -1;
};

// Starts the request (its input, time limit and as_nobody aside) and returns
// at once; the caller waits for it (wait_child) or ends it. -1 when no
// process could be made.
pid_t start_process(const ProcessRequest& request, const Redirects& redirects);

// A wait status (waitpid's) as a status: the exit status, 128 + the signal's
// number, or -1 for none (-1 in).
int exit_status(int wstatus);

}  // namespace test_support
