// Running out of memory ends the run with one line and the abnormal-end
// status, never an abort: a reserve taken at the start is given back at the
// first failed allocation, so that the unwinding, the terminal's restoring
// and the removal of unfinished files have the memory they need.
#pragma once

namespace host {

// Takes the reserve and installs the handler that gives it back and throws
// std::bad_alloc. False when not even the reserve can be had.
bool reserve_memory_for_the_end();

// The end of a run whose memory ran out where nothing else caught it:
// files being written are removed and "NAME: out of memory" written to
// standard error without allocating; returns the abnormal-end status.
int end_out_of_memory(const char* program_name);

// The one line for a person.
inline constexpr const char* kOutOfMemory = "out of memory";

}  // namespace host
