// The text screen's blink: which cells blink, and the clock that drives it.
#include "host/blink.h"

#include <chrono>

#include "pc98/bios.h"
#include "pc98/text_cell.h"

namespace host {

bool screen_has_blink() {
  // Both bits must be set, so a blinking cell without the visible bit causes no wake-ups or
  // redraws.
  constexpr uint8_t kShownBlink = pc98::attr::kVisible | pc98::attr::kBlink;
  const int rows = pc98::screen_rows();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < pc98::kTextColumns; ++c)
      if ((pc98::text_attr_at(r, c) & kShownBlink) == kShownBlink) return true;
  return false;
}

bool blink_on_now() { return blink_phase_on(steady_ms()); }

// The extra millisecond puts the wake-up past the change: at 1000 ms the wait is 300 + 1, ending
// at 1301 with glyphs already hidden.
int blink_wait_ms() { return screen_has_blink() ? ms_to_blink_change(steady_ms()) + 1 : -1; }

bool blink_changed(bool shown) {
  return screen_has_blink() && blink_on_now() != shown;
}

uint64_t steady_ms() {
  // Set once, on the first call, so all callers share one blink phase.
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count());
}

}  // namespace host
