// Raising the graphics BIOS from a test as a program does: vectors pointed at
// the ROM's entries, a parameter block in ordinary memory at 2000:0000.
#pragma once
#include <cstdint>

#include "pc98/cpu.h"
#include "pc98/lio.h"
#include "pc98/memory.h"

namespace testing_support {

constexpr uint16_t kLioBlockSeg = 0x2000;

// The ROM's entry for interrupt n, from its table at F990:0004 (null if none).
inline pc98::FarPtr lio_entry(uint8_t n) {
  for (int i = 0; i < pc98::kLioEntries; ++i) {
    const auto slot = static_cast<uint16_t>(pc98::kLioTableEntriesOff + i * 4);
    if (pc98::peekw(pc98::kLioRomSeg, slot) == n)
      return pc98::far_ptr(pc98::kLioRomSeg, pc98::peekw(pc98::kLioRomSeg, static_cast<uint16_t>(slot + 2)));
  }
  return pc98::FarPtr{};
}

// Point every vector of the ROM's table at its entry.
inline void point_lio_vectors() {
  for (int i = 0; i < pc98::kLioEntries; ++i) {
    const auto slot = static_cast<uint16_t>(pc98::kLioTableEntriesOff + i * 4);
    const auto n = static_cast<uint8_t>(pc98::peekw(pc98::kLioRomSeg, slot));
    pc98::set_vector(n, lio_entry(n));
  }
}

// Raise interrupt n with DS:BX at the block; the status byte it answers in
// AH (AH goes in as EEh, so an entry that answers nothing shows).
inline uint8_t lio_call(uint8_t n) {
  pc98::Regs r;
  r.ds = kLioBlockSeg;
  r.bx = 0;
  r.ax = 0xEE00;
  pc98::int86(n, r);
  return r.ah();
}

inline void lio_byte(int off, uint8_t v) { pc98::pokeb(kLioBlockSeg, static_cast<uint16_t>(off), v); }
inline void lio_word(int off, int v) {
  pc98::pokew(kLioBlockSeg, static_cast<uint16_t>(off), static_cast<uint16_t>(v));
}

}  // namespace testing_support
