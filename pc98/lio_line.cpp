// Graphics BIOS line (interrupt A7h): words 0-6 are x1, y1, x2, y2; byte 8 the
// palette (FFh: the foreground), byte 9 the type (0 line, 1 box, 2 filled
// box), byte 10 the switch (0 solid). Dots outside the view port are not drawn.
#include <cstdlib>

#include "pc98/lio_state.h"

namespace pc98::lio {
namespace {

void plot(int x, int y, uint8_t colour) {
  if (in_view(x, y)) set_dot(x, y, colour);
}

// The dots between two points, both ends included (Bresenham), so that a
// clipped line keeps the dots the whole line would have had.
void draw_line(int x1, int y1, int x2, int y2, uint8_t colour) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

}  // namespace

void gline(Regs& r) {
  const int x1 = param_int(r, 0), y1 = param_int(r, 2);
  const int x2 = param_int(r, 4), y2 = param_int(r, 6);
  const uint8_t palette = param_byte(r, 8), type = param_byte(r, 9), line_switch = param_byte(r, 10);
  if ((palette != kKeep && palette > 7) || type > 2 || line_switch != 0) {
    answer(r, kIllegal);
    return;
  }
  const uint8_t colour = palette == kKeep ? settings().foreground : palette;
  switch (type) {
    case 0:
      draw_line(x1, y1, x2, y2, colour);
      break;
    case 1:
      draw_line(x1, y1, x2, y1, colour);
      draw_line(x2, y1, x2, y2, colour);
      draw_line(x2, y2, x1, y2, colour);
      draw_line(x1, y2, x1, y1, colour);
      break;
    default:
      fill_in_view(x1, y1, x2, y2, colour);
      break;
  }
  answer(r, kOk);
}

}  // namespace pc98::lio
