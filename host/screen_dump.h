// Screen dumps into host files, for every front end and for main: the text
// screen as UTF-8, the whole screen as a PNG. Every dump of a run, a key
// script's text: and snap: steps and --screen-text and --snapshot at the
// end, is taken here, so that one that cannot be written is reported the
// same way whatever shows the screen: said on standard error (by the
// headless front end at once, by main for the others once the display is
// given back), and the run ends with a non-zero status.
#pragma once
#include <string>
#include <vector>

#include "host/key_script.h"

namespace host {

// Write one dump (kind screen_text or screen_png); false when it cannot be
// written, and the failure is kept.
bool take_screen_dump(KeyStep::Kind kind, const std::string& host_path);

// The paths of the failed dumps not yet given out, in order; each once.
std::vector<std::string> unsaid_dump_failures();
// Whether a dump of this run failed.
bool a_dump_failed();
// A new run: nothing failed yet.
void reset_screen_dumps();

}  // namespace host
