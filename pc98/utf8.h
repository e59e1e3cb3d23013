// UTF-8, the host's text encoding: one character written, one character read.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace pc98 {

// What utf8_next gives for bytes that are no character.
constexpr char32_t kBadUtf8 = 0xFFFFFFFFu;

// A Unicode scalar value: at most 10FFFFh and no surrogate.
constexpr bool is_unicode_scalar(char32_t ch) {
  return ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
}

// The length of the sequence a byte starts: 1 for ASCII, 2 to 4 for a lead
// byte that can begin a well-formed character (C2h-F4h), 0 for any other
// (a continuation byte, C0h, C1h, F5h-FFh).
constexpr size_t utf8_length_of(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether s is exactly one well-formed character.
bool is_one_utf8_character(std::string_view s);

// Append ch in UTF-8; a value that is no scalar value appends "?".
void utf8_append(std::string& out, char32_t ch);

// The character that starts at s[i], with i moved past it. A malformed,
// overlong, surrogate or cut-off sequence gives kBadUtf8 and moves i one byte.
char32_t utf8_next(std::string_view s, size_t& i);

}  // namespace pc98
