// The whole program's state back to where a new run of it starts: for tests
// and fuzz harnesses, which run the program many times in one process.
#pragma once

// Every module's own state: the log stream, the draws of the random colours,
// MonthlyStats, the window stack, the graphics BIOS and large-text state, the
// line editor, the keyboard, the main frame, the colours and the test hook.
// The machine is reset apart (pc98::machine_reset).
void program_reset();
