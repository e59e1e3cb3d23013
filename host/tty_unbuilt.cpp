// The terminal front end is not built into this program yet: asking for it
// gives nothing. This file goes when host/tty.cpp brings make_tty_front_end.
#include "host/front_end.h"

namespace host {
std::unique_ptr<HostFrontEnd> make_tty_front_end(const FrontEndSettings&) { return nullptr; }
}  // namespace host
