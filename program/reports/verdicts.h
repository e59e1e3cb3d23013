// The day count of the month's averages and the two coloured verdicts of
// the summary: the spending pace and early rising.
#pragma once
#include <cstdint>

#include "program/app/wrap32.h"

// The days the averages divide by: today's day of the month when the
// selected month is the current month (month numbers only), else 31.
int16_t day_count();

// The pace verdict: the projection (day average x 31) as a percentage of the
// month before's total, printed as a coloured message that ends the line.
void print_pace_verdict(int32_t projection, int32_t previous_total);

// The early-login verdict: this month's early logins per day against the
// month before's (always 31 days), printed with the expected month count.
void print_early_login_verdict(int32_t early, int32_t previous_early);

// The reports' 32-bit division (their sums and products wrap as in
// app/wrap32.h): a quotient truncates toward zero. A divisor of 0 divides by 1 and the one
// quotient that does not fit (-2147483648 / -1) wraps, so no figure,
// however odd, stops the program.
int32_t divide32(int32_t a, int32_t b);
