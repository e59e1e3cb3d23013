// Running a built program for whole-program tests: test_support's process
// runs, with the program's log variable (TELFEE) never inherited from the
// test's environment, and the files of a run's directory.
#pragma once
#include <sys/types.h>

#include <optional>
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

// Whether the terminal front end of the program pid waits for a key: it
// sleeps in its poll of the terminal and its signal pipe (its other polls,
// for the rest of a sequence or for the terminal's answers, watch the
// terminal alone).
bool tty_waits_for_key(pid_t pid);
// Whether it waits, for a while, for more of what the terminal sends (the
// rest of a sequence, or its answers): a poll of the terminal alone.
std::optional<long> tty_waits_for_more(pid_t pid);

// A screen's text with the blanks at the ends of its lines, and its empty
// lines at the end, dropped; each line ends in "\n".
std::string without_trailing_blanks(const std::string& screen);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// The names in a directory, sorted.
std::vector<std::string> names_in(const std::string& dir);

}  // namespace e2e
