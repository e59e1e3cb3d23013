// Graphics BIOS pattern put (interrupt ACh): words 0, 2 the top-left dot;
// words 4, 6 the pattern's offset and segment; word 8 its length with the
// 4-byte size header; byte 10 the mode (0 PSET, 1 NOT, 2 OR, 3 AND, 4 XOR);
// byte 11 the colour switch and bytes 12, 13 the foreground and background.
// The pattern is a width and a height in dots, then its rows, one bit a dot.
// With the colour switch 1, set dots take the foreground and clear dots the
// background; with 0 the pattern holds one plane for each colour bit (blue,
// red, green) after the other. A pattern not wholly inside the view port is
// refused and nothing is drawn.
#include "pc98/lio_state.h"
#include "pc98/memory.h"

namespace pc98::lio {
namespace {

enum Mode : uint8_t { kPset = 0, kNot = 1, kOr = 2, kAnd = 3, kXor = 4 };

// Eight dots of one plane: the old bits combined with the pattern's colour
// bits by the mode.
uint8_t combine(uint8_t mode, uint8_t old_bits, uint8_t colour_bits) {
  switch (mode) {
    case kPset: return colour_bits;
    case kNot: return static_cast<uint8_t>(~colour_bits);
    case kOr: return static_cast<uint8_t>(old_bits | colour_bits);
    case kAnd: return static_cast<uint8_t>(old_bits & colour_bits);
    default: return static_cast<uint8_t>(old_bits ^ colour_bits);
  }
}

}  // namespace

void gput1(Regs& r) {
  const Settings& s = settings();
  const int x = param_int(r, 0), y = param_int(r, 2);
  const FarPtr pattern = far_ptr(param_word(r, 6), param_word(r, 4));
  const uint32_t length = param_word(r, 8);
  const uint8_t mode = param_byte(r, 10), colour_switch = param_byte(r, 11);
  uint8_t foreground = param_byte(r, 12), background = param_byte(r, 13);
  if (foreground == kKeep) foreground = s.foreground;
  if (background == kKeep) background = s.background;

  const int width = peekw(pattern), height = peekw(far_add(pattern, 2));
  const uint32_t row_bytes = static_cast<uint32_t>(width + 7) / 8;
  const uint32_t plane_bytes = row_bytes * static_cast<uint32_t>(height);
  const uint32_t needed = 4 + plane_bytes * (colour_switch == 1 ? 1 : 3);
  const bool inside = x >= s.view_x1 && y >= s.view_y1 && x + width - 1 <= s.view_x2 &&
                      y + height - 1 <= s.view_y2;
  if (mode > kXor || colour_switch > 1 || foreground > 7 || background > 7 || width == 0 ||
      height == 0 || length < needed || !inside) {
    answer(r, kIllegal);
    return;
  }

  // A plane at a time, a pattern row at a time, eight dots at a time: the
  // pattern's row shifted to the dots' place on the screen line, the end
  // bytes masked to the dots the pattern covers.
  const int shift = x % 8;
  const int first = x / 8, last = (x + width - 1) / 8;
  const uint8_t first_mask = static_cast<uint8_t>(0xFF >> shift);
  const uint8_t last_mask = static_cast<uint8_t>(0xFF << (7 - (x + width - 1) % 8));
  for (int p = 0; p < 3; ++p) {
    const bool fg = (foreground >> p) & 1, bg = (background >> p) & 1;
    const uint32_t source_plane = colour_switch == 1 ? 0 : static_cast<uint32_t>(p);
    // The colour bits of pattern byte j of row py (0 past the row's end).
    auto colour_bits = [&](int py, int j) -> uint8_t {
      if (j < 0 || j >= static_cast<int>(row_bytes)) return 0;
      const uint32_t at = 4 + source_plane * plane_bytes + static_cast<uint32_t>(py) * row_bytes +
                          static_cast<uint32_t>(j);
      const uint8_t bits = peekb(far_add(pattern, static_cast<uint16_t>(at)));
      if (colour_switch != 1) return bits;
      return static_cast<uint8_t>((fg ? bits : 0) | (bg ? ~bits : 0));
    };
    uint8_t* line = plane(p) + y * kLineBytes;
    for (int py = 0; py < height; ++py, line += kLineBytes) {
      for (int k = first; k <= last; ++k) {
        const int j = k - first;
        const uint8_t bits =
            shift == 0 ? colour_bits(py, j)
                       : static_cast<uint8_t>((colour_bits(py, j - 1) << (8 - shift)) |
                                              (colour_bits(py, j) >> shift));
        uint8_t mask = 0xFF;
        if (k == first) mask = static_cast<uint8_t>(mask & first_mask);
        if (k == last) mask = static_cast<uint8_t>(mask & last_mask);
        line[k] = static_cast<uint8_t>((line[k] & ~mask) | (combine(mode, line[k], bits) & mask));
      }
    }
  }
  answer(r, kOk);
}

}  // namespace pc98::lio
