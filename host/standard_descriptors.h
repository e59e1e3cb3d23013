// The three standard descriptors, held open for the whole run.
#pragma once

namespace host {

// A standard input, output or error that the process was started without
// (descriptor 0, 1 or 2 closed) is opened on /dev/null, before anything
// else is opened: otherwise the first file the run opens (a transcript, a
// summary being written, a log) takes its number, and what is written to
// standard output or error lands in that file.
void hold_standard_descriptors();

}  // namespace host
