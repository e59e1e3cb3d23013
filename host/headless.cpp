// The headless front end: scripted keys typed only when the program waits,
// screen dumps between them, and the console echoed in UTF-8.
#include "host/headless.h"

#include <utility>

#include "host/exit_status.h"
#include "host/key_map.h"
#include "host/message_line.h"
#include "host/screen_dump.h"
#include "pc98/bios.h"

namespace host {

HeadlessFrontEnd::HeadlessFrontEnd(std::string program_name, KeyScript steps,
                                   std::FILE* out, std::FILE* err)
    : program_name_(std::move(program_name)),
      steps_(std::move(steps)),
      out_(out),
      err_(err) {}

bool HeadlessFrontEnd::start(std::string&) { return true; }

void HeadlessFrontEnd::stop() {
  write(1, echo_[0].finish());
  write(2, echo_[1].finish());
}

void HeadlessFrontEnd::warn(const std::string& message) {
  say_line(err_, program_name_, message);
}

void HeadlessFrontEnd::wait_for_key() {
  const bool typed = type_scripted_key(steps_);
  // No display is in the way: a dump that failed is said at once.
  for (const std::string& line : unsaid_dump_failures()) warn(line);
  if (typed) return;
  warn("the key script ran out while the program waits for a key");
  throw RunEnd{exit_status::kNobodyCanType};
}

void HeadlessFrontEnd::console_output(int handle, const char* bytes, size_t n) {
  if (handle != 1 && handle != 2) return;
  write(handle, echo_[handle - 1].feed(std::string_view(bytes, n)));
}

void HeadlessFrontEnd::write(int handle, const std::string& utf8) {
  if (utf8.empty()) return;
  std::FILE* f = handle == 2 ? err_ : out_;
  std::fwrite(utf8.data(), 1, utf8.size(), f);
  std::fflush(f);
}

std::unique_ptr<HostFrontEnd> make_headless_front_end(const FrontEndSettings& settings) {
  return std::make_unique<HeadlessFrontEnd>(settings.program_name, settings.keys, settings.out,
                                            settings.err);
}

}  // namespace host
