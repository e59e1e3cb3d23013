// The boundary between the host's UTF-8 and the machine's Shift-JIS, on top
// of pc98/charset: a conversion counts as exact only when it comes back the
// same, so that a name is never read as other characters.
#include "pc98/host_text.h"

#include "pc98/charset.h"

namespace pc98 {
namespace {

bool is_ascii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

MachineText to_machine(const std::string& utf8) {
  if (is_ascii(utf8)) return MachineText{utf8, true};
  MachineText m;
  m.text = utf8_to_sjis(utf8);
  m.exact = sjis_to_utf8(m.text) == utf8;
  return m;
}

std::optional<std::string> to_host(const std::string& sjis) {
  if (is_ascii(sjis)) return sjis;
  std::string utf8 = sjis_to_utf8(sjis);
  if (utf8_to_sjis(utf8) != sjis) return std::nullopt;
  return utf8;
}

}  // namespace pc98
