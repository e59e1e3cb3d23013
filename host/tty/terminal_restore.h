// The host terminal put back as it was found: the one place that restores
// it, after a normal end, an error, exit, or a signal (whose handler,
// host/signals.h, calls restore()).
#pragma once
#include <string>

namespace host::terminal {

// Take note of the terminal modes of standard input and output (those that
// are terminals) before anything changes them, and have them put back at
// exit and by the handlers of the ending signals and of Ctrl+Z (installed
// here if nobody has yet, host/signals.h). Later calls do nothing.
void remember();

// The bytes that leave the screen mode a front end entered (attributes off,
// cursor shown, keypad off, alternate screen left). Written by restore()
// until the front end says it left that mode itself.
void set_leave_sequence(const std::string& bytes);
void clear_leave_sequence();

// Put the terminal back: what the writer left open ended
// (host/tty/terminal_writer.h), the leave sequence, then the remembered modes.
// Safe to call any number of times and from a signal handler (it only
// writes and calls tcsetattr).
void restore();

// Whether remember() found a terminal to restore.
bool remembered();

}  // namespace host::terminal
