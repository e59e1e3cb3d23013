// The character generator's glyphs, as the ROM image (pc98/cgrom_rom.h)
// holds them.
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
// 8 x 16, others 16 x 16 JIS X 0208), read in place from the ROM image. A
// code the fonts the image was built from do not have is blank.
GlyphRows font_glyph(uint16_t code);

}  // namespace pc98
