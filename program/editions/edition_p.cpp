// Edition P (rukosa98p): 20 yen a minute; writes the summary file for the host program.
#include "program/editions/edition.h"

#include "program/app/summary_file.h"

const Edition edition = {
    20,
    export_summary,
    "PIKO-3,4,5 Ver 1.31",
    280,
    "Assertion failed: flag == 0, file P4-131C, line 1112\n",
    "Assertion failed: flag == 0, file P4-131C, line 1163\n",
};
