// The scripted test front end.
#include "tests/support/scripted_front_end.h"

#include "host/exit_status.h"
#include "pc98/bios.h"

namespace testing_support {

// Plays back one queue of keys and callbacks, in the order queued, as the program waits. Each wait
// runs the callbacks up to the next key, then pushes that key to the machine's keyboard. An empty
// queue throws instead, which run_to_end turns into a status.
ScriptedFrontEnd::ScriptedFrontEnd() { pc98::attach_front_end(this); }
ScriptedFrontEnd::~ScriptedFrontEnd() {
  // A front end attached since then stays in place.
  if (pc98::front_end() == this) pc98::attach_front_end(nullptr);
}

void ScriptedFrontEnd::type(uint16_t code, uint8_t shift) {
  steps_.push_back(Step{true, code, shift, {}});
}

void ScriptedFrontEnd::type_text(const std::string& bytes) {
  for (unsigned char c : bytes) type(pc98::key_code_for_char(c));
}

void ScriptedFrontEnd::at_next_wait(std::function<void()> fn) {
  steps_.push_back(Step{false, 0, 0, std::move(fn)});
}

void ScriptedFrontEnd::wait_for_key() {
  ++waits_;
  while (!steps_.empty() && !steps_.front().is_key) {
    // Moved out and popped before the call, so fn can queue steps or wait itself without being run
    // twice.
    auto fn = std::move(steps_.front().fn);
    steps_.pop_front();
    fn();
  }
  // Callbacks queued after the last key have still run by now.
  if (steps_.empty()) throw pc98::NobodyCanType{};
  const Step s = steps_.front();
  steps_.pop_front();
  pc98::keyboard_push(s.code, s.shift);
}

void ScriptedFrontEnd::console_output(int, const char* bytes, size_t n) {
  output_.append(bytes, n);
}

int run_to_end(const std::function<void()>& body) {
  try {
    body();
  } catch (const pc98::ProgramEnd& end) {
    return end.status;
  } catch (const pc98::AssertionFailed&) {
    return host::exit_status::kAbnormal;  // as host_main ends such a run
  } catch (const pc98::NobodyCanType&) {
    return host::exit_status::kNobodyCanType;  // as host_main ends such a run
  }
  return -1;
}

}  // namespace testing_support
