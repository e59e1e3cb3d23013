// Character-generator access: the glyph code of a Shift-JIS character and
// reading one glyph into a glyph buffer through the keyboard/CRT BIOS.
#pragma once
#include <cstdint>

#include "pc98/memory.h"

// Glyph buffer layout: height in 8-row units, width in bytes, then the rows.
constexpr uint16_t kGlyphHeightOff = 0;
constexpr uint16_t kGlyphWidthOff = 1;
constexpr uint16_t kGlyphRowsOff = 2;
constexpr uint16_t kGlyphBufferBytes = 34;

// Shift-JIS pair (lead byte high) to JIS X 0208 (row high, cell low); 0 when
// the pair has none.
uint16_t sjis_pair_to_jis(uint16_t code);

// Read the glyph of a glyph code into the buffer, header included.
void fetch_glyph(pc98::FarPtr buffer, uint16_t glyph_code);
