// The program's random numbers: the run time's generator, reseeded from the
// clock every 1,001 draws.
#pragma once

// A number from 0 to |n| - 1; 0 when n is 0.
int random_number(int n);
// Forget the draw counter, so that the next draw reseeds (for tests).
void random_reset();
