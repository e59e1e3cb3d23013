// Character-generator access: Shift-JIS to JIS X 0208 and glyph reads
// (keyboard/CRT BIOS function 14h).
#include "program/bigtext/glyph.h"

#include "pc98/cpu.h"

uint16_t sjis_pair_to_jis(uint16_t code) {
  int s1 = code >> 8;
  int s2 = code & 0xFF;
  if (s1 >= 0x81 && s1 <= 0x9F) {
    // stays
  } else if (s1 >= 0xE0 && s1 <= 0xEF) {
    s1 -= 0x40;
  } else {
    return 0;  // F0h-FCh and every non-lead byte have no code here
  }
  int row = 2 * s1 - 0xE1;
  if (s2 >= 0x40 && s2 <= 0x7E) {
    // stays
  } else if (s2 >= 0x80 && s2 <= 0xFC) {
    s2 -= 1;
  } else {
    return 0;
  }
  if (s2 >= 0x9E) {
    row += 1;
    s2 -= 0x5E;
  }
  const int cell = s2 - 0x1F;
  return static_cast<uint16_t>(row << 8 | cell);
}

void fetch_glyph(pc98::FarPtr buffer, uint16_t glyph_code) {
  pc98::Regs r;
  r.ax = 0x1400;
  r.dx = glyph_code;
  r.bx = buffer.seg;
  r.cx = buffer.off;
  pc98::int86(0x18, r);
}
