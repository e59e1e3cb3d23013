// The monthly summary file rukosa.dat: eleven lines of totals that one
// edition writes for its host program and the other adds to its own.
#pragma once

// Writes the selected and the previous month's totals to rukosa.dat in the
// directory that the first word of rukosa.cfg names. The old file is
// replaced only by a complete new one; when there is no configuration, no
// word, a word too long or a file that cannot be written, nothing changes
// and the program goes on.
void export_summary();

// Adds the ten totals of rukosa.dat in the current directory to the
// statistics when its first line names the selected month; otherwise
// nothing is added. A missing line adds 0.
void import_summary();
