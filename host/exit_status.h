// The exit statuses of a run, one name each. The README's table lists them;
// 0 and 1 are the program's own (it ends with them itself), the rest are the
// host's.
#pragma once

namespace host::exit_status {

constexpr int kSuccess = 0;         // the main menu ended normally
constexpr int kProgramError = 1;    // the program's own error end (no log, no data, bad month)
constexpr int kHostError = 2;       // a host option, key file, disk image or display that cannot
                                    // be used, or a screen dump, transcript, standard output or
                                    // summary file that could not be written
constexpr int kAbnormal = 3;        // the program ended abnormally (a failed assertion,
                                    // a C++ exception, or out of memory)
constexpr int kNobodyCanType = 125; // the program waited for a key that no one can give
constexpr int kTerminalLost = 129;  // the terminal can no longer be read
constexpr int kInterrupted = 130;   // Ctrl+C in the terminal, or the window closed

}  // namespace host::exit_status
