// Text cells: the Shift-JIS to JIS conversion, attribute composition, text
// VRAM access and the hardware cursor through the keyboard/CRT BIOS.
#include "program/textui/cells.h"

#include "pc98/cpu.h"
#include "pc98/memory.h"

int text_last_row() { return pc98::peekb(kBiosWorkSeg, kLastRowOff); }
uint8_t text_row_mode() { return pc98::peekb(kBiosWorkSeg, kRowModeOff); }

// The program's own conversion, as it computes it; the machine's console has
// its own (pc98/charset) (docs/ARCHITECTURE.md).
uint16_t sjis_to_jis(uint16_t code) {
  const int s1 = code >> 8;
  int s2 = code & 0xFF;
  int j1 = s1 <= 0x9F ? (s1 - 0x71) * 2 + 1 : (s1 - 0xB1) * 2 + 1;
  int j2;
  if (s2 >= 0x7F) --s2;
  if (s2 >= 0x9E) {
    j2 = s2 - 0x7D;
    ++j1;
  } else {
    j2 = s2 - 0x1F;
  }
  // Any pair gives some result: both bytes are kept to 8 bits, as the
  // 16-bit word they form.
  return static_cast<uint16_t>(((j2 & 0xFF) << 8) | (j1 & 0xFF));
}

uint16_t two_cell_code(uint8_t lead, uint8_t trail) {
  const uint16_t jis = sjis_to_jis(static_cast<uint16_t>((lead << 8) | trail));
  return static_cast<uint16_t>(jis - 0x20);
}

uint8_t compose_attribute(uint8_t current, int effect, int colour, int reverse) {
  const uint8_t kept = current & 0x1F;
  uint8_t a;
  switch (effect) {
    case 0: a = kAttrVisible; break;
    case 2: a = kept | kAttrVertical; break;
    case 4: a = kept | kAttrUnderline; break;
    case 5: a = kept | kAttrBlink; break;
    case 7: a = kept | kAttrReverse; break;
    case 8: a = kept & static_cast<uint8_t>(~kAttrVisible); break;
    default: a = kept; break;
  }
  if (reverse != 0) a |= kAttrReverse;
  if (colour >= 0 && colour <= 7) a |= static_cast<uint8_t>(colour << 5);
  return a;
}

void set_text_cursor(uint16_t offset) {
  pc98::Regs r;
  r.ax = 0x1300;
  r.dx = offset;
  pc98::int86(0x18, r);
}
