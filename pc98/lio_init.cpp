// Graphics BIOS initialise (interrupt A0h): foreground 7, background 0, the
// view port the whole screen. The plane keeps its dots.
#include "pc98/lio_state.h"

namespace pc98::lio {

void ginit(Regs& r) {
  Settings& s = settings();
  s.foreground = 7;
  s.background = 0;
  s.border = 0;
  s.palette_mode = 0;
  s.view_x1 = 0;
  s.view_y1 = 0;
  s.view_x2 = kGraphicsWidth - 1;
  s.view_y2 = kGraphicsHeight - 1;
  answer(r, kOk);
}

}  // namespace pc98::lio
