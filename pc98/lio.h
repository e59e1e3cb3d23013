// The graphics BIOS in ROM (LIO) and its 640 x 400 eight-colour plane.
#pragma once
#include <cstdint>

namespace pc98 {

constexpr uint16_t kLioRomSeg = 0xF990;
constexpr int kGraphicsWidth = 640;
constexpr int kGraphicsHeight = 400;

// The colour (0-7) of one dot of the graphics plane.
uint8_t graphics_dot(int x, int y);

// Put the ROM's entry table at F990:0000 and its services at their entries.
// Installs no vector: programs point the vectors themselves.
void lio_install();

}  // namespace pc98
