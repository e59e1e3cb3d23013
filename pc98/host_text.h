// Text crossing the character-set boundary: the host speaks UTF-8, the
// machine Shift-JIS. What the host hands the machine (environment values,
// command-line words) goes through to_machine; DOS names go back to the host
// through to_host. Nowhere else are host bytes read as Shift-JIS.
#pragma once
#include <optional>
#include <string>

namespace pc98 {

// UTF-8 as Shift-JIS. exact is false when some character has no Shift-JIS
// form (or the bytes are not UTF-8): each such character is then "?", which
// no DOS name may hold, so a path made from it names no file.
struct MachineText {
  std::string text;
  bool exact = true;
};
MachineText to_machine(const std::string& utf8);

// A DOS name (Shift-JIS) as the host's UTF-8; nothing when the bytes are not
// Shift-JIS or a character has no exact UTF-8 form that comes back the same.
std::optional<std::string> to_host(const std::string& sjis);

}  // namespace pc98
