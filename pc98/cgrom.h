// The character generator: glyphs of one-byte characters and JIS X 0208,
// read from its ROM image (made at build time from Debian's free bitmap fonts).
#pragma once
#include <cstdint>

#include "pc98/memory.h"

namespace pc98 {

// Fill the 34-byte buffer at `buffer` with the glyph of `code`: height in
// 8-row units, width in bytes, then the rows (bit 7 leftmost).
//   00xxh: 8 x 8 one-byte glyph; 80xxh: 8 x 16 one-byte glyph;
//   29xxh-2Bxxh: one-cell 8 x 16 glyphs; other: 16 x 16 JIS X 0208.
// A code the fonts do not have gives a blank glyph.
void cgrom_read_glyph(uint16_t code, FarPtr buffer);

}  // namespace pc98
