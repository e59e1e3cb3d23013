// The decimal conversion as a person reads the rule, for tests to hold the
// program's against: blanks and tabs skipped, one sign, digits to the first
// other character; wraps at 32 bits.
#pragma once
#include <cstdint>
#include <string_view>

namespace testing_support {

inline int32_t decimal_rule(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool minus = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
  uint32_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    v = v * 10u + static_cast<uint32_t>(text[i] - '0');
  return static_cast<int32_t>(minus ? 0u - v : v);
}

}  // namespace testing_support
