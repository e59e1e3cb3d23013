// Under node (the web build run as a program), names reach the program only
// as node decoded them: bytes that are not UTF-8 became U+FFFD, so such a
// name would open or make another file. The run is refused instead.
#pragma once
#include <string>

namespace host {

// The first name node could not pass whole (an argument, TELFEE, the
// current directory), said as one line; "" when there is none.
std::string name_node_could_not_pass(int argc, char** argv);

}  // namespace host
