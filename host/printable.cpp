// Control characters and stray bytes of host messages, written out.
#include "host/printable.h"

#include <cstdio>

#include "pc98/utf8.h"

namespace host {
namespace {

void escape_byte(std::string& out, unsigned char b) {
  switch (b) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    }
  }
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const char32_t ch = pc98::utf8_next(text, i);
    if (ch == pc98::kBadUtf8) {
      escape_byte(out, static_cast<unsigned char>(text[start]));
    } else if (ch < 0x20 || ch == 0x7F) {
      escape_byte(out, static_cast<unsigned char>(ch));
    } else if (ch >= 0x80 && ch <= 0x9F) {
      // A C1 control in UTF-8 (U+009B is the CSI of some terminals): each byte.
      for (size_t k = start; k < i; ++k) escape_byte(out, static_cast<unsigned char>(text[k]));
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace host
