// Interrupt dispatch through the vector table to routines at far addresses.
#include "pc98/cpu.h"

#include <array>
#include <map>

namespace pc98 {
namespace {

// Program routines get addresses in a code segment of their own, 4 bytes apart.
constexpr uint16_t kProgramCodeSeg = 0x0800;

struct Cpu {
  // Keyed by linear address, so a vector finds its routine through whichever segment:offset pair
  // comes to that address.
  std::map<uint32_t, InterruptRoutine> routines;  // linear address -> routine
  std::map<InterruptRoutine, FarPtr> program_routines;
  uint16_t next_program_off = 0x0010;
  bool interrupts = true;
  std::array<uint32_t, 256> counts{};
  std::array<uint16_t, 256> last_ax{};
};
Cpu& cpu() {
  static Cpu c;
  return c;
}

}  // namespace

// The count and AX are recorded before the lookup, so a call whose vector leads to no routine is
// still counted and leaves regs unchanged. A routine gets the caller's own regs and returns its
// results in them.
void int86(uint8_t n, Regs& regs) {
  Cpu& c = cpu();
  c.counts[n]++;
  c.last_ax[n] = regs.ax;
  const FarPtr vector = get_vector(n);
  auto it = c.routines.find(vector.linear());
  if (vector.is_null() || it == c.routines.end()) return;
  it->second(regs);
}

void place_routine(FarPtr where, InterruptRoutine routine) {
  cpu().routines[where.linear()] = routine;
}

// A new routine goes into both maps: one keeps its address stable, the other lets int86 find it.
// The first gets 0800:0010, the next 0800:0014.
FarPtr routine_address(InterruptRoutine routine) {
  Cpu& c = cpu();
  auto it = c.program_routines.find(routine);
  if (it != c.program_routines.end()) return it->second;
  const FarPtr where = far_ptr(kProgramCodeSeg, c.next_program_off);
  c.next_program_off = static_cast<uint16_t>(c.next_program_off + 4);
  c.program_routines[routine] = where;
  c.routines[where.linear()] = routine;
  return where;
}

// A vector takes four bytes, so that of interrupt 21h lies at 0000:0084.
FarPtr get_vector(uint8_t n) { return peek_far(far_ptr(0, static_cast<uint16_t>(n * 4))); }
void set_vector(uint8_t n, FarPtr handler) {
  poke_far(far_ptr(0, static_cast<uint16_t>(n * 4)), handler);
}

// The flag is only stored here; int86 runs routines whatever its value.
void disable_interrupts() { cpu().interrupts = false; }
void enable_interrupts() { cpu().interrupts = true; }
bool interrupts_enabled() { return cpu().interrupts; }

uint32_t interrupt_count(uint8_t n) { return cpu().counts[n]; }
uint16_t last_interrupt_ax(uint8_t n) { return cpu().last_ax[n]; }

// Afterwards int86 finds no routine until one is registered again, and program addresses restart
// at offset 0010h.
void cpu_reset() { cpu() = Cpu{}; }

}  // namespace pc98
