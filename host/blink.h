// The text screen's blink: blinking glyphs hidden about 0.4 s in every 1.7 s,
// as the machine shows them; shared by the terminal, the window and the
// browser.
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

// Whether blinking glyphs show now.
bool blink_on_now();

// Whether any shown cell of the text screen blinks (so the front end must
// wake up to redraw it).
bool screen_has_blink();

// How long a front end waiting for a key sleeps at most, so that it wakes
// when the blink changes what it shows: -1 (until something comes) when
// nothing on the screen blinks.
int blink_wait_ms();

// Whether the blink shows otherwise now than in the picture last drawn with
// blinking glyphs shown or not (so the front end draws again).
bool blink_changed(bool shown);

// Milliseconds on a steady clock, counted from the first call.
uint64_t steady_ms();

}  // namespace host
