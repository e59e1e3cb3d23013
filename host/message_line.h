// The host's own lines to a person: "program: text", one line, its control
// characters written out (host/printable.h). Every front end and the run
// say what they have to say so.
#pragma once
#include <cstdio>
#include <string_view>

namespace host {

// Writes "program_name: text" and a line end to to, and flushes it.
void say_line(std::FILE* to, std::string_view program_name, std::string_view text);

}  // namespace host
