// Edition S (rukosa98): 8 yen a minute; adds a matching summary file's figures.
#include "program/editions/edition.h"

#include "program/app/summary_file.h"

const Edition edition = {
    8,
    import_summary,
    "　Ver 1.31",
    400,
    "Assertion failed: flag == 0, file R98_131C, line 1103\n",
    "Assertion failed: flag == 0, file R98_131C, line 1133\n",
};
