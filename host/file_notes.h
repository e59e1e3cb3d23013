// What the host tells a person, after a run, about the files the program
// could not open: the program itself only learns that there is no file.
#pragma once
#include <string>
#include <vector>

namespace host {

// One English line each (without the program's name): every file that is
// there but could not be read, with the reason; and, when the program
// opened nothing it looked for and nothing it looked for was there, the
// places it looked in. Relative places are shown from cwd.
// And every file the program could not write (a summary not made or not
// finished), with the reason.
std::vector<std::string> file_notes(const std::string& cwd);
// Whether the program could not write a file: a run it ended with 0 then
// ends with 2, as for a failed dump.
bool a_write_failed();

}  // namespace host
