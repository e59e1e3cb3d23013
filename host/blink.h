// The text screen's blink: blinking glyphs hidden about 0.4 s in every 1.7 s,
// as the machine shows them; shared by the terminal and the window.
#pragma once
#include <cstdint>

namespace host {

constexpr int kBlinkPeriodMs = 1700;
constexpr int kBlinkHiddenMs = 400;

// Whether blinking glyphs show at ms milliseconds into the run.
constexpr bool blink_phase_on(uint64_t ms) {
  return ms % kBlinkPeriodMs < kBlinkPeriodMs - kBlinkHiddenMs;
}

// Milliseconds from ms until the blink next changes.
constexpr int ms_to_blink_change(uint64_t ms) {
  const auto p = static_cast<int>(ms % kBlinkPeriodMs);
  return p < kBlinkPeriodMs - kBlinkHiddenMs ? kBlinkPeriodMs - kBlinkHiddenMs - p
                                             : kBlinkPeriodMs - p;
}

// Whether any shown cell of the text screen blinks (so the front end must
// wake up to redraw it).
bool screen_has_blink();

// Milliseconds on a steady clock, counted from the first call.
uint64_t steady_ms();

}  // namespace host
