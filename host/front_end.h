// The host side of a front end: a pc98::FrontEnd that takes the display when a
// run starts and gives it back when the run ends, and how main makes one.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "host/options.h"
#include "pc98/machine.h"

namespace host {

// How a front end ends the run with one of the host's statuses
// (host/exit_status.h): thrown from wait_for_key when the person closed the
// window, the terminal is lost or no key will come; host_main ends with it.
struct RunEnd {
  int status;
};

class HostFrontEnd : public pc98::FrontEnd {
 public:
  // Take over the display; the machine is already reset and configured.
  // False, with one line in error, when the display cannot be had.
  virtual bool start(std::string& error) = 0;
  // Give the display back as it was found. Called on every way a run ends,
  // normal or not; safe to call twice.
  virtual void stop() = 0;
  // The program has ended with a status other than 0, and the person asked
  // (--hold) to read what it left on the screen: keep showing it until a key
  // or the display's close. The front ends whose screen stays in view anyway
  // (the terminal echoes the program's words when it is given back) or that
  // nobody looks at wait for nothing.
  virtual void hold_after_end(int /*status*/) {}
  // The same hold, when the program ended for want of a call log. A front
  // end that can be given a file (the window: one dropped on it) says so
  // under the program's message and waits for one too; the file's path, or
  // empty when the hold ended without one.
  virtual std::string wait_for_log(int status) {
    hold_after_end(status);
    return {};
  }
  // Lines (English, without the program's name) that the host says after
  // the run, once the display is given back: what the front end saw that a
  // person may want to change (a terminal too small, a picture forced).
  virtual std::vector<std::string> hints() const { return {}; }
};

// What main hands every front end it makes.
struct FrontEndSettings {
  std::string program_name;          // for messages: "rukosa98" or "rukosa98p"
  const HostOptions* options = nullptr;
  KeyScript keys;                    // the scripted keys, in order
  std::FILE* out = stdout;           // the host's standard output and error
  std::FILE* err = stderr;
  std::FILE* in = stdin;             // the lines front end's keys
};

using FrontEndMaker = std::unique_ptr<HostFrontEnd> (*)(const FrontEndSettings& settings);

// Headless and lines live in host/; each other front end is the library of its folder
// (host/tty/, host/window/, host/web/), and defines its maker there.
std::unique_ptr<HostFrontEnd> make_headless_front_end(const FrontEndSettings& settings);
std::unique_ptr<HostFrontEnd> make_lines_front_end(const FrontEndSettings& settings);
std::unique_ptr<HostFrontEnd> make_tty_front_end(const FrontEndSettings& settings);
std::unique_ptr<HostFrontEnd> make_window_front_end(const FrontEndSettings& settings);
std::unique_ptr<HostFrontEnd> make_web_front_end(const FrontEndSettings& settings);

// The front ends a program is built with: a program's main fills in those it
// links (host/front_ends_built.h); null is one it was built without.
struct FrontEndMakers {
  FrontEndMaker tty = nullptr;
  FrontEndMaker window = nullptr;
  FrontEndMaker web = nullptr;
};

}  // namespace host
