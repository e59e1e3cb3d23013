// UTF-8 encoding and strict decoding of one character.
#include "pc98/utf8.h"

#include <cstdint>

namespace pc98 {

void utf8_append(std::string& out, char32_t ch) {
  if (!is_unicode_scalar(ch)) {
    out.push_back('?');
  } else if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    // For example 3042h gives E3h 81h 82h: the top 4 bits, then 6 and 6.
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

// i must be below s.size(), since s[i] is read unchecked.
char32_t utf8_next(std::string_view s, size_t& i) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t ch = 0;
  // The smallest value that needs len bytes: C1h 81h decodes to 41h, below 80h, and is refused.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, ch = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, ch = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, ch = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kBadUtf8;
  }
  // Comes before the loop, which reads up to s[i + len - 1] unchecked.
  if (i + len > s.size()) {
    ++i;
    return kBadUtf8;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      // Skips the lead byte alone, so that E3h 41h 42h still yields "A" and "B" next.
      ++i;
      return kBadUtf8;
    }
    ch = (ch << 6) | (b & 0x3F);
  }
  // The lead masks let through values past 10FFFFh, such as F4h 90h 80h 80h (110000h).
  if (ch < min || !is_unicode_scalar(ch)) {
    ++i;
    return kBadUtf8;
  }
  i += len;
  return ch;
}

bool is_one_utf8_character(std::string_view s) {
  if (s.empty()) return false;
  size_t i = 0;
  // The call must come first: it moves i, which stops short of the end when more bytes follow.
  return utf8_next(s, i) != kBadUtf8 && i == s.size();
}

}  // namespace pc98
