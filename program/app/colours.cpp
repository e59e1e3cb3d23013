// The start-up colours; white until the program entry draws them.
#include "program/app/colours.h"

namespace {
constexpr int16_t kWhite = 7;
}  // namespace

int16_t banner_colour = kWhite;
int16_t frame_colour = kWhite;

void colours_reset() { banner_colour = frame_colour = kWhite; }
