// The process's signals, owned here alone. Every signal that ends a process
// by default and can be caught ends a run the same way: the machine's files
// still being written are removed, what registered a restorer is put back
// (the terminal, host/tty/terminal_restore.h), and the process ends by that
// signal, as it would have without a handler. Ctrl+Z (SIGTSTP) restores,
// then stops; SIGCONT and SIGWINCH are noted for a front end that keeps the
// screen.
#pragma once
#include <span>

namespace host::signals {

// The signals that end the process by default and can be caught: SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM,
// SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT, SIGSYS, the faults
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT) and the real-time ones.
std::span<const int> ending_signals();

// Installs the handler of every ending signal that has its default action
// (one ignored, as under nohup, stays ignored; a handler someone else put
// there, a sanitizer's, stays). Later calls do nothing.
void install_ending_handlers();

// A function the handlers call before the process ends or stops: it must be
// safe in a signal handler (write, tcsetattr) and safe to call again. At most
// a few are kept; registering the same one twice keeps it once.
void on_ending(void (*restore)());

// Ctrl+Z, continuing and resizing, for a front end that keeps the screen
// (installed where the signals have their default action; a SIGTSTP ignored
// by a shell without job control stays ignored). A write that Ctrl+Z
// interrupts is not restarted after the run is continued: it returns what
// it wrote, or EINTR. Later calls do nothing.
void watch_stop_and_resize();

// Readable after a SIGCONT or SIGWINCH (-1 before watch_stop_and_resize):
// polled beside the front end's input.
int wake_fd();
void drain_wake_fd();
bool take_resumed();  // a SIGCONT came since the last call
bool take_resized();  // a SIGWINCH came since the last call

}  // namespace host::signals
