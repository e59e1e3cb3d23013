// An XDND source on its own X connection: owns the XdndSelection, speaks
// version 5 to the target, and answers the target's request for
// text/uri-list with the file's URI.
#include "tests/host/xdnd_source.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace xdnd {
namespace {

// file:// and the path, each byte outside the unreserved ones as %XX.
std::string file_uri(const std::string& path) {
  std::string uri = "file://";
  // Taken as unsigned char so that a byte above 7Fh stays positive: E3h prints as %E3, where a
  // negative char would widen to FFFFFFE3 and be cut short by the four-byte buffer. The slash
  // stays plain, so the path keeps its separators.
  for (unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri;
}

// Interned with only_if_exists False, so an atom nobody has used yet is created instead of coming
// back as None.
struct Atoms {
  Atom aware, enter, position, status, drop, finished, selection, action_copy, uri_list;
  explicit Atoms(Display* d)
      : aware(XInternAtom(d, "XdndAware", False)),
        enter(XInternAtom(d, "XdndEnter", False)),
        position(XInternAtom(d, "XdndPosition", False)),
        status(XInternAtom(d, "XdndStatus", False)),
        drop(XInternAtom(d, "XdndDrop", False)),
        finished(XInternAtom(d, "XdndFinished", False)),
        selection(XInternAtom(d, "XdndSelection", False)),
        action_copy(XInternAtom(d, "XdndActionCopy", False)),
        uri_list(XInternAtom(d, "text/uri-list", False)) {}
};

// With an empty event mask the X server delivers the message to the client that created the target
// window, whatever events that client selected.
void send(Display* d, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = d;
  e.xclient.window = target;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(d, target, False, NoEventMask, &e);
  XFlush(d);
}

// The next event within ms milliseconds; false when none came.
bool next_event(Display* d, XEvent& e, int ms) {
  for (int waited = 0; waited <= ms; waited += 20) {
    // Xlib's own queue is looked at before the socket: an event already read into it would not
    // wake poll.
    if (XPending(d) > 0) {
      XNextEvent(d, &e);
      return true;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    ::poll(&p, 1, 20);
  }
  return false;
}

}  // namespace

// Plays a whole drag in one call: claims the selection, announces the drag, drops once the target
// accepts, then serves the URI. True needs both an acceptance and a handed-over URI; on false, why
// says which step failed.
bool drop_file(unsigned long window, const std::string& path, std::string& why) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    why = "cannot open the X display";
    return false;
  }
  const Atoms a(d);
  const Window target = window;
  const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, source, PropertyChangeMask);
  // Owned before the target hears of the drag, since it may ask for the data from then on.
  XSetSelectionOwner(d, a.selection, source, CurrentTime);

  // The window's XDND version (at most 5, the one spoken here).
  long version = 5;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, target, a.aware, 0, 1, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success || data == nullptr || count == 0) {
    // A property of zero length still comes back with an allocated buffer.
    if (data != nullptr) XFree(data);
    XCloseDisplay(d);
    why = "the window is not XdndAware";
    return false;
  }
  // Xlib returns format 32 items as longs, hence the cast. A target at version 4 is spoken to in
  // 4, one at 6 in 5.
  version = std::min<long>(version, static_cast<long>(*reinterpret_cast<unsigned long*>(data)));
  XFree(data);

  XWindowAttributes attributes;
  XGetWindowAttributes(d, target, &attributes);
  int x = 0, y = 0;
  Window child;
  // XdndPosition carries root window coordinates, so the window's centre is translated first.
  XTranslateCoordinates(d, target, DefaultRootWindow(d), attributes.width / 2,
                        attributes.height / 2, &x, &y, &child);

  // The version sits in the top byte, 5 giving 05000000h; bit 0 clear means the types are all
  // listed in the message itself.
  send(d, target, a.enter, static_cast<long>(source), version << 24, static_cast<long>(a.uri_list),
       0, 0);
  // x goes in the high 16 bits and y in the low: 320, 200 gives 014000C8h.
  send(d, target, a.position, static_cast<long>(source), 0, (static_cast<long>(x) << 16) | y,
       CurrentTime, static_cast<long>(a.action_copy));

  const std::string uri = file_uri(path) + "\r\n";
  bool accepted = false;
  bool dropped = false;
  bool handed = false;
  XEvent e;
  // The ten seconds start again after each event, so they limit silence, not the whole exchange.
  while (next_event(d, e, 10000)) {
    if (e.type == ClientMessage && e.xclient.message_type == a.status) {
      accepted = (e.xclient.data.l[1] & 1) != 0;
      if (!accepted) break;
      // A target may send several statuses; only the first acceptance triggers the drop.
      if (!dropped) {
        send(d, target, a.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
        dropped = true;
      }
    } else if (e.type == SelectionRequest && e.xselectionrequest.selection == a.selection) {
      const XSelectionRequestEvent& r = e.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.display = d;
      reply.xselection.requestor = r.requestor;
      reply.xselection.selection = r.selection;
      reply.xselection.target = r.target;
      reply.xselection.time = r.time;
      // None tells the requestor that the conversion was refused, and stays so for any target but
      // the URI list.
      reply.xselection.property = None;
      if (r.target == a.uri_list) {
        // The property is written before the notify goes out, because the requestor reads it on
        // that event.
        XChangeProperty(d, r.requestor, r.property, a.uri_list, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uri.data()),
                        static_cast<int>(uri.size()));
        reply.xselection.property = r.property;
        handed = true;
      }
      XSendEvent(d, r.requestor, False, NoEventMask, &reply);
      XFlush(d);
    } else if (e.type == ClientMessage && e.xclient.message_type == a.finished) {
      break;
    }
  }
  XDestroyWindow(d, source);
  XCloseDisplay(d);
  if (!accepted) why = "the window did not accept the drop";
  else if (!handed) why = "the window did not ask for the file";
  return accepted && handed;
}

}  // namespace xdnd
