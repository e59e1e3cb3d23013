// Machine reset and the attached front end.
#include "pc98/machine.h"

#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/cpu.h"
#include "pc98/libc_host.h"
#include "pc98/dos.h"
#include "pc98/dos_path.h"
#include "pc98/lio.h"
#include "pc98/memory.h"

namespace pc98 {
namespace {
// Not owned: nothing here deletes it and machine_reset leaves it attached, so detach it before
// destroying the object.
FrontEnd* g_front_end = nullptr;
}  // namespace

void machine_reset(const MachineConfig& config) {
  memory_reset();
  cpu_reset();
  bios_install(config.text_rows, config.function_key_row);
  dos_install();
  // Writes its entry table into the machine's memory, so it has to come after memory_reset.
  lio_install();
  console_reset();
  libc::libc_reset();
  clear_drive_map();
}

void attach_front_end(FrontEnd* front_end) { g_front_end = front_end; }
FrontEnd* front_end() { return g_front_end; }

}  // namespace pc98
