// The two screen colours drawn once at start-up (PC-98 colour numbers).
#pragma once
#include <cstdint>

extern int16_t banner_colour;  // the screen banner
extern int16_t frame_colour;   // the main frame and its title

// Both white again, as before the entry draws them (for tests).
void colours_reset();
