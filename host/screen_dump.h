// Screen dumps into host files, for every front end and for main: the text
// screen as UTF-8, the whole screen as a PNG. Every dump of a run, a key
// script's text: and snap: steps and --screen-text and --snapshot at the
// end, is taken here, so that one that cannot be written is reported the
// same way whatever shows the screen: said on standard error (by the
// headless front end at once, by main for the others once the display is
// given back), and the run ends with a non-zero status.
// A dump replaces a regular file whole or makes a new one; "-" is standard
// output; a device, FIFO, socket, directory or a link to anything is never
// replaced: refused before the run where its name is known then, and when
// the dump is taken.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "host/key_script.h"

namespace host {

// The name that dumps to standard output.
inline constexpr const char* kDumpToStandardOutput = "-";

// Why a dump may not be written at host_path (one line naming it), or "".
std::string dump_target_refusal(const std::string& host_path);
// Before the run: the named dumps and the key script's text: and snap:
// targets; false with the first refusal in error.
bool check_dump_targets(const std::vector<std::string>& named, const KeyScript& keys,
                        std::string& error);

// Write one dump (kind screen_text or screen_png); false when it cannot be
// written, and the failure is kept.
bool take_screen_dump(KeyStep::Kind kind, const std::string& host_path);

// The lines saying which dumps failed and why, not yet given out, in order; each once.
std::vector<std::string> unsaid_dump_failures();
// Whether a dump of this run failed.
bool a_dump_failed();
// A new run: nothing failed yet; "-" dumps go to standard_output.
void reset_screen_dumps(std::FILE* standard_output = stdout);

}  // namespace host
