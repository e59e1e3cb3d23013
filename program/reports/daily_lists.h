// The per-day lists of the selected month: each day's telephone fee and each
// day's connect charge, printed on the console.
#pragma once

// The telephone fee of days 1 to 31, from the heading to the last day line.
void print_daily_fees_body();

// The connect charge of days 1 to 31, from the heading to the last day line.
void print_daily_charges_body();

// Menu entries 2 and 3: a list on the console, then back to the menu. The
// banner's status (0 keeps the menu running).
int show_daily_fees();
int show_daily_charges();
