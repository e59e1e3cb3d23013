// The monthly aggregation: the fees and the connections of the call log,
// two sums with their own ends taken in one read of it, fill the statistics
// record for the selected month and the month before it.
#pragma once

// Sums the log for stats.month and the month before. Ends the program with
// the no-data message and status 1 when the month has no telephone fee.
void aggregate_month();

// Called, when set, just before the no-data end; whoever has changed the
// machine's state (the graphics BIOS) puts it back here.
extern void (*no_data_hook)();
