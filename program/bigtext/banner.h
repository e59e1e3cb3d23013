// The screen banner: the program name, the edition line and the month label
// in large characters on the graphics plane.
#pragma once
#include <cstdint>

// Draws the three texts in banner_colour; returns the status of the month
// label (0 when it was drawn).
int16_t draw_banner();
