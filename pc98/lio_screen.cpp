// Graphics BIOS screen (interrupt A1h): bytes 0-3 are the mode, the switch,
// the active page and the display page; FFh leaves a byte unchanged. Mode 3 is
// 640 x 400 in colour; the one plane is drawn and shown whatever is chosen.
#include "pc98/lio_state.h"

namespace pc98::lio {

void gscreen(Regs& r) {
  const uint8_t mode = param_byte(r, 0);
  if (mode != kKeep && mode > 4) {
    answer(r, kIllegal);
    return;
  }
  Settings& s = settings();
  if (mode != kKeep) s.screen_mode = mode;
  if (param_byte(r, 1) != kKeep) s.screen_switch = param_byte(r, 1);
  if (param_byte(r, 2) != kKeep) s.active_page = param_byte(r, 2);
  if (param_byte(r, 3) != kKeep) s.display_page = param_byte(r, 3);
  answer(r, kOk);
}

}  // namespace pc98::lio
