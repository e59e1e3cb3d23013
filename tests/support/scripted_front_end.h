// A front end for tests: keys queued by the test are typed one at a time
// when the program waits; when they run out the run ends as nobody can type (status 125).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "pc98/machine.h"

namespace testing_support {

class ScriptedFrontEnd : public pc98::FrontEnd {
 public:
  ScriptedFrontEnd();
  ~ScriptedFrontEnd() override;  // detaches itself

  // Queue a PC-98 key code with the shift state held while it is typed.
  void type(uint16_t code, uint8_t shift = 0);
  // Queue the keys of plain characters (Shift-JIS bytes typed one by one).
  void type_text(const std::string& bytes);
  // Run fn when the program next waits for a key (before typing the next one).
  void at_next_wait(std::function<void()> fn);

  void wait_for_key() override;
  void console_output(int handle, const char* bytes, size_t n) override;

  int waits() const { return waits_; }  // times the program waited
  const std::string& output() const { return output_; }  // bytes echoed

 private:
  struct Step {
    bool is_key;
    uint16_t code;
    uint8_t shift;
    std::function<void()> fn;
  };
  std::deque<Step> steps_;
  int waits_ = 0;
  std::string output_;
};

// Run body, turning its end into the status host_main gives it (the caller
// resets the machine).
// Returns -1 when body returned normally with no end.
int run_to_end(const std::function<void()>& body);

}  // namespace testing_support
