// The character generator's ROM image: where each kind of glyph lies in it.
// The image is made at build time (tools/cgrom) and linked into the machine.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc98::cgrom_rom {

constexpr int kJisFirst = 0x21, kJisLast = 0x7E, kJisSide = kJisLast - kJisFirst + 1;

// Sections, each glyph's rows from top to bottom, bit 7 the leftmost dot.
constexpr size_t kSmall = 0;                                 // 00xxh: 256 of 8 x 8, 8 bytes
constexpr size_t kAnk = kSmall + 256 * 8;                    // 80xxh: 256 of 8 x 16, 16 bytes
constexpr size_t kRow2B = kAnk + 256 * 16;                   // 2Bxxh: cells 00h-7Fh, 16 bytes
constexpr size_t kKanji = kRow2B + 0x80 * 16;                // rows 21h-7Eh x cells 21h-7Eh, 32 bytes
constexpr size_t kBlank = kKanji + kJisSide * kJisSide * 32;  // 32 clear bytes
constexpr size_t kSize = kBlank + 32;

constexpr size_t kanji_offset(int row, int cell) {
  return kKanji + static_cast<size_t>((row - kJisFirst) * kJisSide + (cell - kJisFirst)) * 32;
}

}  // namespace pc98::cgrom_rom

namespace pc98 {
// The image itself (generated source in the build tree).
extern const uint8_t cgrom_image[cgrom_rom::kSize];
}  // namespace pc98
