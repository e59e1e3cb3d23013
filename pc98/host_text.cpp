// The boundary between the host's UTF-8 and the machine's Shift-JIS, on top
// of pc98/charset: a conversion counts as exact only when it comes back the
// same, so that a name is never read as other characters.
#include "pc98/host_text.h"

#include "pc98/charset.h"
#include "pc98/utf8.h"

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
  // Character by character: Shift-JIS writes some characters only as
  // another one (〜 as ～, ¥ as "\"), and those must become "?" too, or the
  // machine would see another name (or another separator).
  MachineText m;
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t start = i;
    const char32_t ch = utf8_next(utf8, i);
    const std::string one = utf8.substr(start, i - start);
    if (ch < 0x80) {
      m.text += one;
      continue;
    }
    const std::string sjis = ch == kBadUtf8 ? std::string() : utf8_to_sjis(one);
    if (!sjis.empty() && sjis_to_utf8(sjis) == one) {
      m.text += sjis;
    } else {
      m.text.push_back('?');
      m.exact = false;
    }
  }
  return m;
}

std::optional<std::string> to_host(const std::string& sjis) {
  if (is_ascii(sjis)) return sjis;
  std::string utf8 = sjis_to_utf8(sjis);
  if (utf8_to_sjis(utf8) != sjis) return std::nullopt;
  return utf8;
}

}  // namespace pc98
