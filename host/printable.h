// Host messages as a terminal may be given them.
#pragma once
#include <string>
#include <string_view>

namespace host {

// text with every control character (C0, DEL, C1) and every byte that is no
// UTF-8 character written out as \n, \r, \t or \xHH, so that a file name
// holding a line end or an escape sequence can neither split a message nor
// drive the terminal it is shown on. Other characters stay as they are.
std::string printable(std::string_view text);

}  // namespace host
