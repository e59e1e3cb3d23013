// Console driver (placeholder).
#include "pc98/console.h"

namespace pc98 {
void console_write(const char*, size_t) {}
int console_row() { return 0; }
int console_column() { return 0; }
uint8_t console_attribute() { return kConsoleDefaultAttr; }
void console_clear_screen() {}
void console_reset() {}
}  // namespace pc98
