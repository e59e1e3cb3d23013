// Graphics BIOS clear (interrupt A5h): the view port takes the background
// colour; the rest of the plane is left alone.
#include "pc98/lio_state.h"

namespace pc98::lio {

void gcls(Regs& r) {
  const Settings& s = settings();
  fill_in_view(s.view_x1, s.view_y1, s.view_x2, s.view_y2, s.background);
  if (s.view_x1 <= 0 && s.view_y1 <= 0 && s.view_x2 >= kGraphicsWidth - 1 && s.view_y2 >= kGraphicsHeight - 1)
    recent_puts().clear();
  answer(r, kOk);
}

}  // namespace pc98::lio
