// Registers, the interrupt vector table and interrupt dispatch.
#pragma once
#include <cstdint>

#include "pc98/memory.h"

namespace pc98 {

// The registers an interrupt call passes and returns.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0;
  bool carry = false;

  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(ax & 0xFF); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx & 0xFF); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(cx & 0xFF); }
  uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx & 0xFF); }
  void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
  void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
  void set_bh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FF) | (v << 8)); }
  void set_bl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00) | v); }
  void set_dh(uint8_t v) { dx = static_cast<uint16_t>((dx & 0x00FF) | (v << 8)); }
  void set_dl(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xFF00) | v); }
};

// A routine that answers an interrupt: a machine service or a program handler.
using InterruptRoutine = void (*)(Regs&);

// Raise software interrupt n: run the routine at the far address in its
// vector. A vector that points at no routine does nothing.
void int86(uint8_t n, Regs& regs);

// Put a routine at a far address (ROM and BIOS services of the machine).
void place_routine(FarPtr where, InterruptRoutine routine);
// The far address of a program routine, so that the program can point a
// vector at it. The same routine always gets the same address.
FarPtr routine_address(InterruptRoutine routine);

// The vector table at 0000:0000, read and written directly (the machine's
// own set-up; the program goes through DOS functions 25h and 35h).
FarPtr get_vector(uint8_t n);
void set_vector(uint8_t n, FarPtr handler);

// The interrupt flag (CLI / STI).
void disable_interrupts();
void enable_interrupts();
bool interrupts_enabled();

// How many times interrupt n was raised since the last reset, and with which
// AX the last time (for tests that watch what the program asks of the machine).
uint32_t interrupt_count(uint8_t n);
uint16_t last_interrupt_ax(uint8_t n);

// Forget every routine, vector and count (machine reset).
void cpu_reset();

}  // namespace pc98
