// The host's message line.
#include "host/message_line.h"

#include <string>

#include "host/printable.h"

namespace host {

// Builds the whole line first, so one fwrite hands it over; only text goes through printable, not
// program_name.
void say_line(std::FILE* to, std::string_view program_name, std::string_view text) {
  const std::string line = std::string(program_name) + ": " + printable(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), to);
  std::fflush(to);
}

}  // namespace host
