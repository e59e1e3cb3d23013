// The host terminal put back as it was found: the one place that restores it,
// after a normal end, an error, exit, or a signal.
#pragma once
#include <string>

namespace host::terminal {

// Take note of the terminal modes of standard input and output (those that
// are terminals) before anything changes them, and install the handlers that
// put them back: at exit, and on SIGINT, SIGTERM, SIGHUP, SIGQUIT and the
// fatal signals (each handler restores, then re-raises with the default
// action, so the process ends by that signal). Later calls do nothing.
void remember();

// The bytes that leave the screen mode a front end entered (attributes off,
// cursor shown, keypad off, alternate screen left). Written by restore()
// until the front end says it left that mode itself.
void set_leave_sequence(const std::string& bytes);
void clear_leave_sequence();

// Put the terminal back: the leave sequence, then the remembered modes.
// Safe to call any number of times and from a signal handler (it only
// writes and calls tcsetattr).
void restore();

// Whether remember() found a terminal to restore.
bool remembered();

// Suspending and resizing. remember() also installs these handlers (when the
// signals have their default action): SIGTSTP restores the terminal, then
// stops the process; SIGCONT and SIGWINCH only take note. A front end that
// keeps the screen polls wake_fd() beside its input and asks what happened.
int wake_fd();          // readable after a SIGCONT or SIGWINCH; -1 without one
void drain_wake_fd();
bool take_resumed();    // a SIGCONT came since the last call
bool take_resized();    // a SIGWINCH came since the last call

}  // namespace host::terminal
