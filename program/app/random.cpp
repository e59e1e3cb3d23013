// random_number: the C runtime's rand, seeded from the calendar time.
#include "program/app/random.h"

#include <cstdint>

#include "pc98/libc.h"

namespace libc = pc98::libc;

namespace {
uint16_t draw_counter = 0;  // draws since the last seeding
}

int random_number(int n) {
  if (draw_counter == 0) {
    // The low 16 bits of the time in seconds; a seed of 0 is taken as 1.
    uint16_t seed = static_cast<uint16_t>(static_cast<uint32_t>(libc::time()));
    if (seed == 0) seed = 1;
    libc::srand(seed);
  }
  ++draw_counter;
  if (draw_counter > 1000) draw_counter = 0;
  if (n == 0) return 0;
  // |n| in unsigned arithmetic: the most negative n has no positive int.
  const unsigned range =
      n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  return static_cast<int>(static_cast<unsigned>(libc::rand()) % range);
}

void random_reset() { draw_counter = 0; }
