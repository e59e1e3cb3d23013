// Edition S (rukosa98): 8 yen a minute; adds a matching summary file's figures.
#include "editions/edition.h"

namespace {
// The summary file is not read yet: this step does nothing for now.
void summary_step() {}
}  // namespace

const Edition edition = {
    8,
    summary_step,
    "　Ver 1.31",
    400,
    "Assertion failed: flag == 0, file R98_131C, line 1103\n",
    "Assertion failed: flag == 0, file R98_131C, line 1133\n",
};
