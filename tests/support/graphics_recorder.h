// Test support: watch the program's graphics BIOS calls. Each call's
// parameter block is kept, then the ROM answers it as usual, so the plane
// still shows what the program drew.
#pragma once
#include <cstdint>
#include <vector>

#include "pc98/cpu.h"
#include "pc98/memory.h"

namespace testing_support {

struct GraphicsCall {
  uint8_t interrupt;
  uint8_t block[16];  // the bytes at DS:BX when the call was made

  int16_t word(int offset) const {
    return static_cast<int16_t>(block[offset] | (block[offset + 1] << 8));
  }
};

inline std::vector<GraphicsCall>& graphics_calls() {
  static std::vector<GraphicsCall> calls;
  return calls;
}

// The calls of one interrupt, in order.
inline std::vector<GraphicsCall> graphics_calls_of(uint8_t interrupt) {
  std::vector<GraphicsCall> found;
  for (const GraphicsCall& c : graphics_calls())
    if (c.interrupt == interrupt) found.push_back(c);
  return found;
}

namespace detail {
// The ROM's own entries are kept on vectors F0h-FFh while the recorder holds A0h-AFh.
constexpr uint8_t kSpareBase = 0xF0;

template <uint8_t N>
void record_and_forward(pc98::Regs& r) {
  GraphicsCall call{N, {}};
  for (int i = 0; i < 16; ++i)
    call.block[i] = pc98::peekb(r.ds, static_cast<uint16_t>(r.bx + i));
  graphics_calls().push_back(call);
  pc98::int86(static_cast<uint8_t>(kSpareBase + (N - 0xA0)), r);
}

template <uint8_t N>
void route() {
  const uint8_t spare = static_cast<uint8_t>(kSpareBase + (N - 0xA0));
  pc98::set_vector(spare, pc98::get_vector(N));
  pc98::set_vector(N, pc98::routine_address(record_and_forward<N>));
}
}  // namespace detail

// Call after the graphics BIOS is started: from then on its calls are kept.
inline void record_graphics_calls() {
  graphics_calls().clear();
  detail::route<0xA1>();
  detail::route<0xA2>();
  detail::route<0xA3>();
  detail::route<0xA5>();
  detail::route<0xA7>();
  detail::route<0xAC>();
  detail::route<0xAE>();
}

}  // namespace testing_support
