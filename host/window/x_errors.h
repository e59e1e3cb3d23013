// X errors that must not end the run. SDL's X11 driver hands every X error
// on to Xlib's default handler, which ends the process: a window that was
// gone before the program answered it (a clipboard requestor that went away,
// a window destroyed meanwhile) is no reason to end the program.
#pragma once

namespace host {

// Before SDL starts its X11 driver: libX11 loaded (SDL then uses the same
// library) and the handler put in place, so that SDL's own handler, which
// hands errors on to the one it found, hands them to this one, and SDL puts
// this one back when it closes its display. Errors about a window that no
// longer exists (BadWindow) are let pass; every other error goes on to
// Xlib's. Does nothing where libX11 cannot be loaded.
void let_vanished_windows_pass();

// Whether an X error (its error code) is one let pass.
bool x_error_lets_the_run_go_on(int error_code);

}  // namespace host
