// The headless front end: no display; keys come from a script and are typed
// one at a time as the program waits; the console is echoed to the host.
#pragma once
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "host/console_echo.h"
#include "host/front_end.h"
#include "host/key_script.h"

namespace host {

class HeadlessFrontEnd : public HostFrontEnd {
 public:
  HeadlessFrontEnd(std::string program_name, KeyScript steps,
                   std::FILE* out, std::FILE* err);

  bool start(std::string& error) override;
  void stop() override;  // the end of the console echo

  // Takes the dumps due before the next key, then types that key. With no
  // key left, says so on the host's standard error and ends the run (exit_status::kNobodyCanType).
  void wait_for_key() override;
  // Handle 1 to the host's standard output, 2 to its standard error, in
  // UTF-8 with the colour sequences.
  void console_output(int handle, const char* bytes, size_t n) override;

  size_t steps_left() const { return steps_.size(); }  // for tests

 private:
  void write(int handle, const std::string& utf8);
  void warn(const std::string& message);

  std::string program_name_;
  KeyScript steps_;
  std::FILE* out_;
  std::FILE* err_;
  ConsoleEcho echo_[2];  // handles 1 and 2
};

}  // namespace host
