// Character generator (placeholder until the fonts are wired in).
#include "pc98/cgrom.h"

namespace pc98 {
void cgrom_read_glyph(uint16_t code, FarPtr buffer) {
  const bool small = (code >> 8) == 0x00;
  pokeb(buffer, small ? 1 : 2);
  pokeb(far_add(buffer, 1), 1);
}
}  // namespace pc98
