// 32-bit arithmetic that wraps as the machine's registers do, written
// without signed overflow.
#pragma once
#include <cstdint>

// Kept quirk: "Numbers wrap as the machine's do" (docs/QUIRKS.md).
inline int32_t plus32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t minus32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t times32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
