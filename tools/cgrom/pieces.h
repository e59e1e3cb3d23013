// The machine's own graphic characters drawn from their shapes, for the
// character generator's ROM image.
#pragma once
#include <cstdint>

namespace cgrom_tool {

// Draw the shape of a line, block, corner, diagonal or triangle character
// (Unicode U+2500-U+25FF) into a cleared w x h cell of packed rows. False when
// the character is not one of the shapes drawn by code.
bool draw_piece(char32_t ch, uint8_t* rows, int width, int height);

}  // namespace cgrom_tool
