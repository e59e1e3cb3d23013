// The X error handler put before SDL's: BadWindow passes, the rest goes on.
#include "host/window/x_errors.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace host {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

ErrorHandler g_before = nullptr;

int on_x_error(Display* display, XErrorEvent* event) {
  if (x_error_lets_the_run_go_on(event->error_code)) return 0;
  return g_before != nullptr ? g_before(display, event) : 0;
}

}  // namespace

bool x_error_lets_the_run_go_on(int error_code) { return error_code == BadWindow; }

void let_vanished_windows_pass() {
  // The library SDL loads by this name, kept loaded for it.
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
  if (x11 == nullptr) return;
  const auto set = reinterpret_cast<SetErrorHandler>(::dlsym(x11, "XSetErrorHandler"));
  if (set != nullptr) {
    const ErrorHandler before = set(on_x_error);
    if (before != on_x_error) g_before = before;
  }
}

}  // namespace host
