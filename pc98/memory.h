// The 1 MiB real-mode address space, far pointers and the far heap (DOS memory).
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc98 {

// A real-mode far pointer: offset and segment, stored in that order in memory.
struct FarPtr {
  uint16_t off = 0;
  uint16_t seg = 0;
  constexpr uint32_t linear() const {
    return ((static_cast<uint32_t>(seg) << 4) + off) & 0xFFFFFu;
  }
  constexpr bool is_null() const { return off == 0 && seg == 0; }
  constexpr bool operator==(const FarPtr&) const = default;
};

constexpr FarPtr far_ptr(uint16_t seg, uint16_t off) { return FarPtr{off, seg}; }
// The pointer moved on by n bytes, offset wrapping within its segment.
constexpr FarPtr far_add(FarPtr p, uint16_t n) {
  return FarPtr{static_cast<uint16_t>(p.off + n), p.seg};
}

constexpr uint32_t kMemorySize = 0x100000;

namespace detail {
// The address space: 1 MiB plus a 64 KiB guard band, so that a walk of a
// whole segment from any host pointer stays inside. Zero at start.
extern uint8_t g_memory[kMemorySize + 0x10000];
}  // namespace detail

// Byte and little-endian word access at segment:offset. Addresses wrap at 1 MiB.
inline uint8_t peekb(uint16_t seg, uint16_t off) { return detail::g_memory[far_ptr(seg, off).linear()]; }
inline void pokeb(uint16_t seg, uint16_t off, uint8_t value) {
  detail::g_memory[far_ptr(seg, off).linear()] = value;
}
inline uint16_t peekw(uint16_t seg, uint16_t off) {
  return static_cast<uint16_t>(peekb(seg, off) | (peekb(seg, static_cast<uint16_t>(off + 1)) << 8));
}
inline void pokew(uint16_t seg, uint16_t off, uint16_t value) {
  pokeb(seg, off, static_cast<uint8_t>(value & 0xFF));
  pokeb(seg, static_cast<uint16_t>(off + 1), static_cast<uint8_t>(value >> 8));
}
inline uint8_t peekb(FarPtr p) { return peekb(p.seg, p.off); }
inline void pokeb(FarPtr p, uint8_t v) { pokeb(p.seg, p.off, v); }
inline uint16_t peekw(FarPtr p) { return peekw(p.seg, p.off); }
inline void pokew(FarPtr p, uint16_t v) { pokew(p.seg, p.off, v); }
FarPtr peek_far(FarPtr p);             // a far pointer stored as offset, segment
void poke_far(FarPtr p, FarPtr value);

// A host pointer to the byte at p. At least 64 KiB behind it are addressable
// (the guard band past 1 MiB), so a whole segment's worth may be walked from it.
inline uint8_t* host_ptr(uint32_t linear) { return detail::g_memory + (linear & 0xFFFFFu); }
inline uint8_t* host_ptr(FarPtr p) { return host_ptr(p.linear()); }

// Far heap: blocks of DOS memory outside the data segment. A failed
// allocation gives the null far pointer, as the program expects.
FarPtr far_malloc(uint32_t bytes);
void far_free(FarPtr block);           // null is ignored
uint32_t far_heap_used();              // bytes in live blocks
uint32_t far_heap_blocks();            // number of live blocks
// Limit of the far heap in bytes (tests shrink it to make allocations fail).
void set_far_heap_limit(uint32_t bytes);

// Clear the address space and the far heap (machine reset).
void memory_reset();

}  // namespace pc98
