// Graphics BIOS (placeholder).
#include "pc98/lio.h"

namespace pc98 {
uint8_t graphics_dot(int, int) { return 0; }
void lio_install() {}
}  // namespace pc98
