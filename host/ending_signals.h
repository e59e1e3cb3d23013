// The signals that end a run and can be caught (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE): the machine's files still being written are removed and
// the terminal is put back before the process ends by that signal.
#pragma once

namespace host {

// Installs the handlers where the signal has its default action (one that
// is ignored, as under nohup, stays ignored). Later calls do nothing.
void install_ending_signal_handlers();

}  // namespace host
