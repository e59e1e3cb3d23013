// Glyph enlargement: effects on the glyph buffer, whole-factor scaling into
// the pattern buffer, hatches laid over the scaled pattern.
#include "program/bigtext/enlarge.h"

#include <array>

#include "program/bigtext/glyph.h"

namespace {

using pc98::FarPtr;

// Where widen_byte reads and widen_byte / repeat_row write.
FarPtr g_source{};
// Source and destination are shared state: enlarge_glyph sets them once, then widen_byte and
// repeat_row move them on, so those two must be called in row order.
FarPtr g_dest{};

// One hatch byte for each pattern row modulo 4.
constexpr uint8_t kHatch[2][4] = {
    {0x80, 0x08, 0x20, 0x02},  // light
    {0x88, 0x22, 0x88, 0x22},  // dense
};

// Every source bit doubled: the two bytes of scale 2, first byte high.
constexpr std::array<uint16_t, 256> make_double_spread() {
  std::array<uint16_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    uint16_t v = 0;
    // Bit i lands on bits 2i and 2i + 1: 0x05 becomes 0x0033.
    for (int i = 0; i < 8; ++i)
      if (b & (1 << i)) v = static_cast<uint16_t>(v | (3u << (2 * i)));
    t[b] = v;
  }
  return t;
}
constexpr std::array<uint16_t, 256> kDoubleSpread = make_double_spread();

// The height byte counts units of 8 rows, so 2 means 16 rows. The product is cut to 8 bits: a
// height byte of 32 gives 0 rows.
uint8_t glyph_rows(FarPtr glyph) { return static_cast<uint8_t>(pc98::peekb(far_add(glyph, kGlyphHeightOff)) * 8); }
uint8_t glyph_width(FarPtr glyph) { return pc98::peekb(far_add(glyph, kGlyphWidthOff)); }
FarPtr glyph_row(FarPtr glyph, int row, int width) {
  return far_add(glyph, static_cast<uint16_t>(kGlyphRowsOff + row * width));
}

// A one- or two-byte row as one value, first byte high.
uint16_t read_row(FarPtr p, int width) {
  if (width == 1) return pc98::peekb(p);
  return static_cast<uint16_t>(pc98::peekb(p) << 8 | pc98::peekb(far_add(p, 1)));
}
// At width 1 the high byte is dropped, which lets underline_glyph pass 0xFFFF for either width.
void write_row(FarPtr p, int width, uint16_t value) {
  if (width == 1) {
    pc98::pokeb(p, static_cast<uint8_t>(value));
    return;
  }
  pc98::pokeb(p, static_cast<uint8_t>(value >> 8));
  pc98::pokeb(far_add(p, 1), static_cast<uint8_t>(value & 0xFF));
}

void put_dest(uint8_t value) {
  pc98::pokeb(g_dest, value);
  g_dest = far_add(g_dest, 1);
}

}  // namespace

uint8_t reverse_bits8(uint8_t value) {
  uint8_t out = 0;
  for (int i = 0; i < 8; ++i)
    if (value & (1 << i)) out = static_cast<uint8_t>(out | (0x80 >> i));
  return out;
}

// The bytes change places as well as the bits within them: 0x1200 becomes 0x0048.
uint16_t reverse_bits16(uint16_t value) {
  return static_cast<uint16_t>(reverse_bits8(static_cast<uint8_t>(value & 0xFF)) << 8 |
                               reverse_bits8(static_cast<uint8_t>(value >> 8)));
}

void embolden_glyph(FarPtr glyph) {
  const int width = glyph_width(glyph), rows = glyph_rows(glyph);
  if (width != 1 && width != 2) return;
  for (int r = 0; r < rows; ++r) {
    const FarPtr p = glyph_row(glyph, r, width);
    const uint16_t v = read_row(p, width);
    // Each dot also sets its right neighbour. A two-byte row is one value, so a dot at the end of
    // the first byte carries into the second: 0x0100 becomes 0x0180. What passes the right edge is
    // lost.
    write_row(p, width, static_cast<uint16_t>(v | (v >> 1)));
  }
}

void underline_glyph(FarPtr glyph) {
  const int width = glyph_width(glyph), rows = glyph_rows(glyph);
  // With no rows, rows - 1 would address bytes before the row data.
  if ((width != 1 && width != 2) || rows == 0) return;
  write_row(glyph_row(glyph, rows - 1, width), width, 0xFFFF);
}

void mirror_glyph(FarPtr glyph) {
  const int width = glyph_width(glyph), rows = glyph_rows(glyph);
  if (width != 1 && width != 2) return;
  for (int r = 0; r < rows; ++r) {
    const FarPtr p = glyph_row(glyph, r, width);
    const uint16_t v = read_row(p, width);
    write_row(p, width, width == 1 ? reverse_bits8(static_cast<uint8_t>(v)) : reverse_bits16(v));
  }
}

void flip_glyph(FarPtr glyph) {
  const int width = glyph_width(glyph), rows = glyph_rows(glyph);
  if (width != 1 && width != 2) return;
  // Each step swaps a pair, so half the rows suffice; running through all of them would swap every
  // pair back.
  for (int i = 0; i < rows / 2; ++i) {
    const FarPtr a = glyph_row(glyph, i, width), b = glyph_row(glyph, rows - 1 - i, width);
    const uint16_t va = read_row(a, width), vb = read_row(b, width);
    write_row(a, width, vb);
    write_row(b, width, va);
  }
}

void hatch_pattern(FarPtr pattern, int16_t hatch) {
  const uint8_t* table = kHatch[hatch == 0 ? 0 : 1];
  const int row_bytes = pc98::peekw(pattern) / 8;
  const int height = pc98::peekw(far_add(pattern, 2));
  FarPtr p = far_add(pattern, 4);
  for (int r = 0; r < height; ++r) {
    for (int i = 0; i < row_bytes; ++i) {
      // OR keeps the glyph's dots and only adds to them. The row number picks the byte, so the
      // hatch repeats every four pattern rows whatever the scale.
      pc98::pokeb(p, static_cast<uint8_t>(pc98::peekb(p) | table[r % 4]));
      p = far_add(p, 1);
    }
  }
}

void widen_byte(int16_t x_scale) {
  const uint8_t b = pc98::peekb(g_source);
  g_source = far_add(g_source, 1);
  switch (x_scale) {
    case 1:
      put_dest(b);
      return;
    case 2:
      put_dest(static_cast<uint8_t>(kDoubleSpread[b] >> 8));
      put_dest(static_cast<uint8_t>(kDoubleSpread[b] & 0xFF));
      return;
    case 4:
      // Two source bits make one byte, the higher bit its left half: 0x90 becomes F0 0F 00 00.
      for (int i = 7; i >= 1; i -= 2)
        put_dest(static_cast<uint8_t>(((b >> i) & 1 ? 0xF0 : 0) | ((b >> (i - 1)) & 1 ? 0x0F : 0)));
      return;
    case 8:
      for (int i = 7; i >= 0; --i) put_dest((b >> i) & 1 ? 0xFF : 0x00);
      return;
    default: {
      // x_scale x 8 dots from the byte's 8, packed from bit 7 of the first byte.
      uint8_t out = 0;
      int filled = 0;
      // At scale 3, 0xA0 gives 111 000 111 and then zeros, hence the bytes E3 80 00. The 8 *
      // x_scale dots always fill whole bytes, so nothing is left in out after the loop.
      for (int i = 7; i >= 0; --i) {
        const bool on = (b >> i) & 1;
        for (int k = 0; k < x_scale; ++k) {
          out = static_cast<uint8_t>(out << 1 | (on ? 1 : 0));
          if (++filled == 8) {
            put_dest(out);
            out = 0;
            filled = 0;
          }
        }
      }
      return;
    }
  }
}

void repeat_row(int16_t y_scale, int16_t row_length) {
  // widen_byte has already written the first copy, so scale 1 adds none. Each copy moves g_dest on
  // by row_length, which keeps the source exactly one row behind it.
  for (int k = 1; k < y_scale; ++k) {
    FarPtr from = pc98::far_ptr(g_dest.seg, static_cast<uint16_t>(g_dest.off - row_length));
    for (int i = 0; i < row_length; ++i) {
      put_dest(pc98::peekb(from));
      from = far_add(from, 1);
    }
  }
}

int16_t enlarge_glyph(FarPtr pattern, FarPtr glyph, int16_t x_scale, int16_t y_scale,
                      uint16_t flags) {
  if (x_scale < 1 || x_scale > 8 || y_scale < 1 || y_scale > 8) return 0;
  const int width = glyph_width(glyph), rows = glyph_rows(glyph);
  // A 16 x 16 glyph at 8 x 8 gives 2 * 16 * 8 * 8 = 2048 bytes, just the permitted maximum.
  const int32_t bytes = static_cast<int32_t>(width) * rows * x_scale * y_scale;
  // A glyph buffer no character generator fills (wider or taller than
  // 16 x 16) would run past the pattern buffer: refused like a bad scale.
  if (bytes > kPatternRowsMax) return 0;

  // The effects change the glyph buffer in place, and their order shows: bold thickens to the
  // right before mirroring turns that to the left, and the underline is drawn before flipping
  // carries it to the top row.
  if (flags & kLargeBold) embolden_glyph(glyph);
  if (flags & kLargeUnderline) underline_glyph(glyph);
  if (flags & kLargeMirror) mirror_glyph(glyph);
  if (flags & kLargeFlip) flip_glyph(glyph);

  // The header holds dots, not bytes: a two-byte row at scale 3 is 48 wide. hatch_pattern reads
  // its bounds from here, so the header must be written first.
  pc98::pokew(pattern, static_cast<uint16_t>(8 * width * x_scale));
  pc98::pokew(far_add(pattern, 2), static_cast<uint16_t>(rows * y_scale));
  g_source = far_add(glyph, kGlyphRowsOff);
  g_dest = far_add(pattern, 4);
  for (int r = 0; r < rows; ++r) {
    for (int i = 0; i < width; ++i) widen_byte(x_scale);
    repeat_row(y_scale, static_cast<int16_t>(width * x_scale));
  }

  // Hatches come after scaling so that their dots stay single; with both flags set, both are laid
  // over the pattern.
  if (flags & kLargeLightHatch) hatch_pattern(pattern, 0);
  if (flags & kLargeDenseHatch) hatch_pattern(pattern, 1);
  return static_cast<int16_t>(bytes);
}
