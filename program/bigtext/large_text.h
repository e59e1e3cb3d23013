// Large text: Shift-JIS strings drawn on the graphics plane in enlarged
// character-generator glyphs, with a text position kept between calls.
#pragma once
#include <cstdint>

#include "pc98/memory.h"

struct LargeTextCursor {
  int16_t x;
  int16_t y;
};
// Where the last completed string ended; taken for a negative coordinate.
extern LargeTextCursor large_text_cursor;

// Draw text with its first glyph at (x, y) (under mirror its right edge, under
// flip its bottom edge), scales 1 to 8. 0 when the whole string was drawn,
// else the first nonzero status of a pattern put.
int16_t draw_large_text(const char* text, int16_t x, int16_t y, uint16_t flags, int16_t colour,
                        int16_t background, int16_t x_scale, int16_t y_scale);
// One glyph; the status of its pattern put.
int16_t draw_large_char(uint16_t glyph_code, int16_t x, int16_t y, uint16_t flags, int16_t colour,
                        int16_t background, int16_t x_scale, int16_t y_scale);

// Graphics BIOS pattern put (interrupt ACh) and scroll (AEh): the block at
// the start of the work area, then the call. Both answer the status byte.
uint8_t put_pattern(int16_t x, int16_t y, pc98::FarPtr pattern, int16_t length, int16_t put_mode,
                    int16_t colour, int16_t background);
uint8_t scroll_graphics(int16_t vertical, int16_t horizontal, int16_t last_byte);

// The cursor back to (0, 0), as at program start (tests).
void reset_large_text_state();
