// The summary of the month: totals, day averages, differences from the
// month before and the verdicts, printed on the console.
#pragma once
#include <cstdint>

// A figure's average per day (the day count of day_count()): the 32-bit
// quotient, truncated toward zero, kept as its low 16 bits; 0 shows as 1.
int16_t day_average(int32_t total);

// "+" before a positive difference; nothing otherwise (a negative number
// carries its own minus sign).
void print_difference_sign(int32_t difference);

// Everything the summary screen prints, from its heading to the early-login
// verdict, from the statistics record; changes nothing in it.
void print_summary_body();

// Menu entry 1: the summary on the console, then back to the menu. The
// banner's status (0 keeps the menu running).
int show_summary();
