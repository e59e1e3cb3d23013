// Graphics BIOS view port (interrupt A2h): words 0-6 are x1, y1, x2, y2,
// byte 8 the fill colour and byte 9 the border colour (FFh: none). Every
// drawing call afterwards clips to the port.
#include "pc98/lio_state.h"

namespace pc98::lio {

void gview(Regs& r) {
  const int x1 = param_int(r, 0), y1 = param_int(r, 2);
  const int x2 = param_int(r, 4), y2 = param_int(r, 6);
  const uint8_t fill = param_byte(r, 8), border = param_byte(r, 9);
  const bool on_screen = x1 >= 0 && y1 >= 0 && x2 <= 639 && y2 <= 399;
  const bool colours_ok = (fill == kKeep || fill <= 7) && (border == kKeep || border <= 7);
  if (x1 >= x2 || y1 >= y2 || !on_screen || !colours_ok) {
    answer(r, kIllegal);
    return;
  }
  Settings& s = settings();
  s.view_x1 = x1;
  s.view_y1 = y1;
  s.view_x2 = x2;
  s.view_y2 = y2;
  if (fill != kKeep) fill_in_view(x1, y1, x2, y2, fill);
  if (border != kKeep) {  // the port's outermost dots
    fill_in_view(x1, y1, x2, y1, border);
    fill_in_view(x1, y2, x2, y2, border);
    fill_in_view(x1, y1, x1, y2, border);
    fill_in_view(x2, y1, x2, y2, border);
  }
  answer(r, kOk);
}

}  // namespace pc98::lio
