// The window front end is not built into this program yet: asking for it
// gives nothing. This file goes when host/window.cpp brings make_window_front_end.
#include "host/front_end.h"

namespace host {
std::unique_ptr<HostFrontEnd> make_window_front_end(const FrontEndSettings&) { return nullptr; }
}  // namespace host
