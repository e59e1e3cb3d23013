// A drag-and-drop source for the window checks: drops a file on an X window
// by the XDND protocol, as a file manager does.
#pragma once
#include <string>

namespace xdnd {

// Drops the file at path (absolute) on window: enter, position, the drop,
// the file's URI handed over when the window asks for it, and the window's
// "finished". False, with why, when the window does not take part in time.
bool drop_file(unsigned long window, const std::string& path, std::string& why);

}  // namespace xdnd
