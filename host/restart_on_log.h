// The program started again on a call log given after it found none (a file
// dropped on the window): the same program and words, with --log naming it.
#pragma once
#include <string>
#include <vector>

namespace host {

// Whether a run ended as the program ends for want of a call log: its own
// error status, with no file opened for reading.
bool ended_for_want_of_a_log(int status);

// The words of the new start: argv's, with --log=LOG first after the
// program's path (where a host option is always taken).
std::vector<std::string> words_with_log(int argc, char** argv, const std::string& log);

// Replaces the process with the program started again on log (this
// executable, argv[0] kept); returns only when that cannot be done, with
// why, in one line.
std::string restart_on_log(int argc, char** argv, const std::string& log);

}  // namespace host
