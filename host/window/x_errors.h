// X errors that must not end the run. SDL's X11 driver hands every X error
// on to Xlib's default handler, which ends the process: a window that was
// gone before the program answered it (a clipboard requestor that went away,
// a window destroyed meanwhile) is no reason to end the program.
#pragma once

namespace host {

// With SDL's X11 driver started (its libX11 loaded): errors about a window
// that no longer exists (BadWindow) are let pass; every other error goes on
// to the handler that was there. Does nothing where libX11 is not loaded.
void let_vanished_windows_pass();

// Whether an X error (its error code) is one let pass.
bool x_error_lets_the_run_go_on(int error_code);

}  // namespace host
