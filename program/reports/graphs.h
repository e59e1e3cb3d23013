// The daily graphs: the month's telephone fees or connect charges day by day
// as a line on the graphics plane, over the month before's line.
#pragma once
#include <cstdint>

// Menu entries 4 and 5: the scale asked with one key, the frame, both
// months' lines, then back to the menu. The banner's status (0 keeps the
// menu running).
int show_fee_graph();
int show_charge_graph();

// One month's line: days 1 to 31 of values (entry 0 unused), each value
// divided by divisor yen per dot, 30 segments in the palette colour.
void draw_day_polyline(const int16_t* values, int16_t divisor, int16_t palette);
