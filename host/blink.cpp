// The text screen's blink: which cells blink, and the clock that drives it.
#include "host/blink.h"

#include <chrono>

#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/memory.h"

namespace host {

bool screen_has_blink() {
  const int cells = pc98::screen_rows() * 80;
  for (int i = 0; i < cells; ++i) {
    const uint8_t attr = pc98::peekb(pc98::kTextAttrSeg, static_cast<uint16_t>(i * 2));
    // Blink (bit 1) on a visible cell (bit 0).
    if ((attr & 0x03) == 0x03) return true;
  }
  return false;
}

uint64_t steady_ms() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count());
}

}  // namespace host
