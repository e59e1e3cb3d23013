// The front ends a build is made without: each factory gives null, and main
// says that the display is not built into this program.
#include "host/front_end.h"

namespace host {

#ifndef RUKOSA_WITH_TTY
std::unique_ptr<HostFrontEnd> make_tty_front_end(const FrontEndSettings&) { return nullptr; }
#endif
#ifndef RUKOSA_WITH_WINDOW
std::unique_ptr<HostFrontEnd> make_window_front_end(const FrontEndSettings&) { return nullptr; }
#endif
#ifndef RUKOSA_WITH_WEB
std::unique_ptr<HostFrontEnd> make_web_front_end(const FrontEndSettings&) { return nullptr; }
#endif

}  // namespace host
