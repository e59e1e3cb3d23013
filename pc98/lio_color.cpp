// Graphics BIOS colour (interrupt A3h): bytes 1-4 are the background, border
// and foreground colours and the palette mode (0-2); FFh leaves one unchanged.
#include "pc98/lio_state.h"

namespace pc98::lio {

void gcolor1(Regs& r) {
  const uint8_t background = param_byte(r, 1), border = param_byte(r, 2);
  const uint8_t foreground = param_byte(r, 3), palette_mode = param_byte(r, 4);
  auto colour_ok = [](uint8_t c) { return c == kKeep || c <= 7; };
  if (!colour_ok(background) || !colour_ok(border) || !colour_ok(foreground) ||
      (palette_mode != kKeep && palette_mode > 2)) {
    answer(r, kIllegal);
    return;
  }
  Settings& s = settings();
  if (background != kKeep) s.background = background;
  if (border != kKeep) s.border = border;
  if (foreground != kKeep) s.foreground = foreground;
  if (palette_mode != kKeep) s.palette_mode = palette_mode;
  answer(r, kOk);
}

}  // namespace pc98::lio
