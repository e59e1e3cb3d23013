// Graphics BIOS scroll (interrupt AEh): word 0 the vertical amount, word 2 the
// horizontal one (signed dots), byte 4 a flag byte. The view port's contents
// move up for a positive vertical amount and down for a negative one, left
// for a positive horizontal amount and right for a negative one; the freed
// band takes the background colour.
#include "pc98/lio_state.h"

namespace pc98::lio {

void groll(Regs& r) {
  const Settings& s = settings();
  recent_puts().clear();  // nothing put is where it was put
  const int dy = param_int(r, 0), dx = param_int(r, 2);
  // Walk so that every source dot is read before it is overwritten.
  const int y_first = dy >= 0 ? s.view_y1 : s.view_y2, y_step = dy >= 0 ? 1 : -1;
  const int x_first = dx >= 0 ? s.view_x1 : s.view_x2, x_step = dx >= 0 ? 1 : -1;
  const int rows = s.view_y2 - s.view_y1 + 1, columns = s.view_x2 - s.view_x1 + 1;
  for (int i = 0, y = y_first; i < rows; ++i, y += y_step) {
    for (int j = 0, x = x_first; j < columns; ++j, x += x_step) {
      const int sx = x + dx, sy = y + dy;
      set_dot(x, y, in_view(sx, sy) ? dot(sx, sy) : s.background);
    }
  }
  answer(r, kOk);
}

}  // namespace pc98::lio
