// The start-up colours; white until the program entry draws them.
#include "app/colours.h"

int16_t banner_colour = 7;
int16_t frame_colour = 7;
