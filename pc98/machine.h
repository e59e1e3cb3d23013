// The one program-wide machine: reset, configuration, the attached front end
// and the way a run ends.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc98 {

struct MachineConfig {
  int text_rows = 25;             // 25 or 20
  bool function_key_row = false;  // the console's function-key row shown
};

// What the machine needs from whoever shows it to a person (or a script).
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // The program waits for a key and none is buffered. Deliver at least one
  // key with keyboard_push (pc98/bios.h), or end the run by throwing.
  virtual void wait_for_key() = 0;
  // The program wrote bytes to DOS handle 1 or 2, as it formatted them
  // (a line end is the single byte 0Ah). For echoing to the host.
  virtual void console_output(int /*handle*/, const char* /*bytes*/, size_t /*n*/) {}
};

// Thrown by the C runtime's exit with the program's status; host/ catches it.
struct ProgramEnd {
  int status;
};

// Thrown by the C runtime's assertion_failed: the program ended abnormally,
// with no status of its own; host/ decides the status such a run ends with.
struct AssertionFailed {};

// Thrown when the program waits for a key and no front end is attached, so
// nobody can type; host/ decides the status such a run ends with.
struct NobodyCanType {};

// Reset every piece of the machine to power-on state and install the BIOS,
// DOS and ROM services. Safe to call between tests.
void machine_reset(const MachineConfig& config = MachineConfig{});

void attach_front_end(FrontEnd* front_end);  // null detaches
FrontEnd* front_end();

}  // namespace pc98
