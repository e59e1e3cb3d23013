// Running a built program as a separate process for whole-program tests:
// its own current directory and environment, standard input from /dev/null,
// standard output and error captured.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct ProcessResult {
  int status = -1;   // exit status, or 128 + signal number
  std::string out;   // standard output
  std::string err;   // standard error
  bool timed_out = false;  // killed for running past the request's time
  long max_rss_kb = 0;  // the child's peak resident memory
};

struct ProcessRequest {
  std::string binary;                // the file executed
  std::string argv0;                 // the path it is started under
  std::vector<std::string> args;     // the words after it
  std::string cwd;
  // TELFEE, and every name given here, is taken out of the inherited
  // environment; these are put in.
  std::vector<std::pair<std::string, std::string>> env;
  int timeout_seconds = 60;          // then the run is killed
  // Run as the user nobody when the tests run as root, so that file modes
  // hold for it (root reads and writes past them).
  bool as_nobody = false;
  // Standard descriptors (0, 1, 2) the program is started without.
  std::vector<int> closed;
  // The child's address-space limit (RLIMIT_AS) in KiB; 0: none.
  long address_space_kb = 0;
};

ProcessResult run_process(const ProcessRequest& request, const std::string& capture_dir);

// The same session headless, for the screens a front end must show: binary
// with --display=headless --keys=KEYS and args, in cwd.
ProcessResult run_headless(const std::string& binary, const std::string& keys,
                           const std::vector<std::string>& args, const std::string& cwd,
                           const std::string& capture_dir);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// The names in a directory, sorted.
std::vector<std::string> names_in(const std::string& dir);

}  // namespace e2e
