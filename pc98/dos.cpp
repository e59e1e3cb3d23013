// DOS interrupt 21h (placeholder).
#include "pc98/dos.h"

namespace pc98 {
void dos_install() {}
void dos_console_write(const char*, size_t) {}
}  // namespace pc98
