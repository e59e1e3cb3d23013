// A private X server for the window checks: start, stop, read a window back,
// find a window by name, close it, type into it.
#include "tests/host/window_xvfb.h"
#include "tests/support/child_wait.h"
#include "tests/support/process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

// The window system's libraries keep a little memory for the life of the
// process (the session bus connection that SDL opens for input methods);
// the leak check of the sanitizer build is told so.
// SDL loads the X libraries itself and unloads them at its end; they are
// kept loaded here so that what they keep is still known to be theirs.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libXext.so\nleak:libXcursor.so\n"
         "leak:libXi.so\nleak:libXrandr.so\nleak:libXss.so\nleak:libXinerama.so\n"
         "leak:libXxf86vm.so\nleak:libxkbcommon.so\nleak:libXfixes.so\n";
}

namespace xvfb {
namespace {

pid_t g_pid = -1;

Display* connection() {
  static Display* d = nullptr;
  if (d == nullptr) d = XOpenDisplay(nullptr);
  return d;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

void keep_x_libraries_loaded() {
  for (const char* lib : {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6",
                          "libXrandr.so.2", "libXss.so.1", "libXinerama.so.1", "libXxf86vm.so.1",
                          "libxkbcommon.so.0", "libXfixes.so.3", "libdbus-1.so.3"})
    ::dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
}

bool running() { return g_pid > 0; }

bool start(std::string& why) {
  if (g_pid > 0) return true;
  int fds[2];
  if (::pipe(fds) != 0) {
    why = "no pipe";
    return false;
  }
  // (The pipe's reading end is closed on exec: only Xvfb holds the writing end.)
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  test_support::ProcessRequest request;
  request.binary = "Xvfb";
  request.args = {"-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"};
  test_support::Redirects quiet;
  quiet.out = quiet.err = "/dev/null";
  quiet.fd3 = fds[1];
  const pid_t pid = test_support::start_process(request, quiet);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    why = "no fork";
    return false;
  }
  // Xvfb writes its display number to the pipe once it accepts clients.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (::poll(&p, 1, 20000) > 0) {
    char c;
    if (::read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  if (number.empty()) {
    ::kill(pid, SIGTERM);
    test_support::wait_child(pid, 20, "Xvfb");
    why = "Xvfb did not start (is the xvfb package installed?)";
    return false;
  }
  g_pid = pid;
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  // SDL's own renderer: the same dots on every machine, and no GL driver
  // threads in the test process.
  ::setenv("SDL_RENDER_DRIVER", "software", 1);
  ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  keep_x_libraries_loaded();
  XSetErrorHandler(ignore_errors);
  return true;
}

void stop() {
  if (g_pid <= 0) return;
  if (connection() != nullptr) XCloseDisplay(connection());
  ::kill(g_pid, SIGTERM);
  test_support::wait_child(g_pid, 20, "Xvfb");
  g_pid = -1;
}

std::vector<uint8_t> grab_window(unsigned long window, int& width, int& height) {
  Display* d = connection();
  width = height = 0;
  if (d == nullptr) return {};
  XSync(d, False);
  XWindowAttributes wa;
  if (XGetWindowAttributes(d, window, &wa) == 0 || wa.map_state != IsViewable) return {};
  XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(wa.width),
                            static_cast<unsigned>(wa.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  width = wa.width;
  height = wa.height;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long px = XGetPixel(image, x, y);
      uint8_t* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      out[0] = static_cast<uint8_t>((px & image->red_mask) >> 16);
      out[1] = static_cast<uint8_t>((px & image->green_mask) >> 8);
      out[2] = static_cast<uint8_t>(px & image->blue_mask);
    }
  }
  XDestroyImage(image);
  return rgb;
}

namespace {

// Only a window on the screen counts: a program may make a window of that
// name and replace it before showing anything (SDL does, for a renderer),
// and keys or a close sent to that one would be lost.
unsigned long find_in(Display* d, Window w, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) != 0 && name != nullptr) {
    const bool same = title == name;
    XFree(name);
    XWindowAttributes wa;
    if (same && XGetWindowAttributes(d, w, &wa) != 0 && wa.map_state == IsViewable) return w;
  }
  Window root, parent;
  Window* children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n) == 0) return 0;
  unsigned long found = 0;
  for (unsigned int i = 0; i < n && found == 0; ++i) found = find_in(d, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

unsigned long find_window(const std::string& title) {
  Display* d = connection();
  if (d == nullptr) return 0;
  XSync(d, False);
  return find_in(d, DefaultRootWindow(d), title);
}

void request_close(unsigned long window) {
  Display* d = connection();
  if (d == nullptr) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  XFlush(d);
}

void ask_for_the_clipboard_and_vanish() {
  Display* d = connection();
  if (d == nullptr) return;
  const Window requestor =
      XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, "UTF8_STRING", False),
                    XInternAtom(d, "RUKOSA_CLIP", False), requestor, CurrentTime);
  XDestroyWindow(d, requestor);
  XSync(d, False);
}

void send_key(unsigned long window, unsigned long keysym, bool control) {
  Display* d = connection();
  if (d == nullptr) return;
  // Without a window manager the window has the focus only when given it.
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  for (const int type : {KeyPress, KeyRelease}) {
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = d;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.subwindow = None;
    e.xkey.time = CurrentTime;
    e.xkey.same_screen = True;
    e.xkey.keycode = XKeysymToKeycode(d, keysym);
    e.xkey.state = control ? ControlMask : 0;
    XSendEvent(d, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
  }
  // Synced, not only flushed: when this returns the server has the key, so a
  // test that stops the program, types and lets it go on knows the keys wait
  // for it together.
  XSync(d, False);
}

}  // namespace xvfb
