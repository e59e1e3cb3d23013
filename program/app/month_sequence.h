// The month sequence: aggregation, the edition's summary-file step and the
// main menu, run at start-up and again after a month change.
#pragma once

// Runs the sequence for stats.month; returns the status the main menu ended
// with.
int start_month();
