// The character generator behind keyboard/CRT BIOS function 14h: one glyph
// with its size header into a 34-byte buffer in memory.
#include "pc98/cgrom.h"

#include "pc98/font.h"

namespace pc98 {

void cgrom_read_glyph(uint16_t code, FarPtr buffer) {
  const GlyphRows g = font_glyph(code);
  pokeb(buffer, g.height_units);
  pokeb(far_add(buffer, 1), g.width_bytes);
  const int bytes = g.height_units * 8 * g.width_bytes;
  for (int i = 0; i < bytes; ++i) pokeb(far_add(buffer, static_cast<uint16_t>(2 + i)), g.rows[i]);
}

}  // namespace pc98
