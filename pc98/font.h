// The character generator's glyph tables: built a glyph at a time from the
// free bitmap fonts and from the shapes of the machine's own graphic characters.
#pragma once
#include <cstdint>

namespace pc98 {

// One glyph as the character generator holds it: rows from top to bottom,
// width_bytes a row, bit 7 of a row's first byte its leftmost dot.
struct GlyphRows {
  const uint8_t* rows;
  uint8_t height_units;  // 8-dot rows: 1 or 2
  uint8_t width_bytes;   // 1 or 2
};

// The glyph of a glyph code (00xxh 8 x 8, 80xxh 8 x 16, 29xxh-2Bxxh one-cell
// 8 x 16, others 16 x 16 JIS X 0208). A glyph is built on its first read
// (the font it comes from opened then, once); reading it again allocates
// nothing. A code the fonts do not have is blank.
GlyphRows font_glyph(uint16_t code);

// Drop the built glyphs and take the fonts from other directories from now
// on (null: the installed ones). For tests of missing fonts.
void font_reload(const char* x11_dir, const char* misaki_dir);

// Draw the shape of a line, block, corner, diagonal or triangle character
// (Unicode U+2500-U+25FF) into a cleared w x h cell of packed rows. False when
// the character is not one of the shapes drawn by code.
bool draw_piece(char32_t ch, uint8_t* rows, int width, int height);

}  // namespace pc98
