// Running a built program for whole-program tests: test_support's process
// runs, with the program's log variable (TELFEE) never inherited from the
// test's environment, and the files of a run's directory.
#pragma once
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace e2e {

using test_support::ProcessRequest;
using test_support::ProcessResult;

// The request run to its end, TELFEE taken out of the inherited environment
// (a request's env may put one in).
ProcessResult run_process(ProcessRequest request);

// The same session headless, for the screens a front end must show: binary
// with --display=headless --keys=KEYS and args, in cwd.
ProcessResult run_headless(const std::string& binary, const std::string& keys,
                           const std::vector<std::string>& args, const std::string& cwd);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// The names in a directory, sorted.
std::vector<std::string> names_in(const std::string& dir);

}  // namespace e2e
