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

uint8_t combine(uint8_t mode, uint8_t old_colour, uint8_t colour) {
  switch (mode) {
    case kPset: return colour;
    case kNot: return static_cast<uint8_t>(~colour & 7);
    case kOr: return static_cast<uint8_t>(old_colour | colour);
    case kAnd: return static_cast<uint8_t>(old_colour & colour);
    default: return static_cast<uint8_t>(old_colour ^ colour);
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

  auto bit = [&](uint32_t plane, int px, int py) {
    const uint32_t at = 4 + plane * plane_bytes + static_cast<uint32_t>(py) * row_bytes +
                        static_cast<uint32_t>(px / 8);
    return (peekb(far_add(pattern, static_cast<uint16_t>(at))) & (0x80 >> (px % 8))) != 0;
  };
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      uint8_t colour;
      if (colour_switch == 1) {
        colour = bit(0, px, py) ? foreground : background;
      } else {
        colour = static_cast<uint8_t>((bit(0, px, py) ? 1 : 0) | (bit(1, px, py) ? 2 : 0) |
                                      (bit(2, px, py) ? 4 : 0));
      }
      set_dot(x + px, y + py, combine(mode, dot(x + px, y + py), colour));
    }
  }
  answer(r, kOk);
}

}  // namespace pc98::lio
