// A private X server (Xvfb) for the window checks, and reading a window's
// dots back from it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace xvfb {

// Starts Xvfb on a free display and points DISPLAY at it; false (with why)
// when it cannot be started.
bool start(std::string& why);
void stop();
bool running();

// The dots of an X window as RGB bytes, row by row; empty when it cannot be
// read. width and height receive its size.
std::vector<uint8_t> grab_window(unsigned long window, int& width, int& height);

// Finds the shown top-level window whose name is title; 0 when there is none.
unsigned long find_window(const std::string& title);
// Asks the window to close, as a window manager's close button does.
void request_close(unsigned long window);
// Asks the clipboard's owner for its text on behalf of a window that is gone
// before the owner can answer: as a clipboard requestor that went away.
void ask_for_the_clipboard_and_vanish();
// Types a key into the window (an X keysym, with Control held or not).
void send_key(unsigned long window, unsigned long keysym, bool control = false);

}  // namespace xvfb
