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

// Append ch in UTF-8; a value that is no scalar value appends "?".
void utf8_append(std::string& out, char32_t ch);

// The character that starts at s[i], with i moved past it. A malformed,
// overlong, surrogate or cut-off sequence gives kBadUtf8 and moves i one byte.
char32_t utf8_next(std::string_view s, size_t& i);

}  // namespace pc98
