// The character generator's glyphs read from its ROM image: a glyph code
// names a section and a place in it; nothing is built at run time.
#include "pc98/font.h"

#include "pc98/cgrom_rom.h"

namespace pc98 {

GlyphRows font_glyph(uint16_t code) {
  using namespace cgrom_rom;
  const int high = code >> 8, low = code & 0xFF;
  const uint8_t* blank = &cgrom_image[kBlank];
  if (high == 0x00) return GlyphRows{&cgrom_image[kSmall + static_cast<size_t>(low) * 8], 1, 1};
  if (high == 0x80) return GlyphRows{&cgrom_image[kAnk + static_cast<size_t>(low) * 16], 2, 1};
  if (high >= 0x29 && high <= 0x2B) {
    if (low < kJisFirst || low > kJisLast) return GlyphRows{blank, 2, 1};
    if (high == 0x29) return GlyphRows{&cgrom_image[kAnk + static_cast<size_t>(low) * 16], 2, 1};  // ASCII
    if (high == 0x2A) {  // katakana
      const int b = low + 0x80;
      return GlyphRows{b <= 0xDF ? &cgrom_image[kAnk + static_cast<size_t>(b) * 16] : blank, 2, 1};
    }
    return GlyphRows{&cgrom_image[kRow2B + static_cast<size_t>(low) * 16], 2, 1};  // line pieces
  }
  if (high < kJisFirst || high > kJisLast || low < kJisFirst || low > kJisLast) return GlyphRows{blank, 2, 2};
  return GlyphRows{&cgrom_image[kanji_offset(high, low)], 2, 2};
}

}  // namespace pc98
