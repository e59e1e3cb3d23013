// Decimal conversion, the same for the log fields, the command line, the
// month entry and the summary file.
#pragma once
#include <cstddef>
#include <cstdint>

// Skips leading blanks and tabs, takes one optional '+' or '-', then the
// digits up to the first other character; no digits give 0. A number too
// large for 32 bits wraps as the 32-bit conversion does.
int32_t decimal_value(const char* text);
// The same over at most `length` bytes of text (a field that is not
// NUL-terminated); a NUL ends it earlier. Inline: the aggregation converts
// millions of two- and four-byte fields a run.
inline int32_t decimal_value(const char* text, size_t length) {
  if (length == 2) {
    // Most two-byte fields are two digits.
    const uint32_t tens = static_cast<uint32_t>(static_cast<unsigned char>(text[0])) - '0';
    const uint32_t ones = static_cast<uint32_t>(static_cast<unsigned char>(text[1])) - '0';
    if (tens <= 9 && ones <= 9) return static_cast<int32_t>(tens * 10 + ones);
  }
  size_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Unsigned arithmetic so that a long run of digits wraps instead of
  // overflowing.
  uint32_t value = 0;
  while (i < length) {
    const uint32_t digit = static_cast<uint32_t>(static_cast<unsigned char>(text[i])) - '0';
    if (digit > 9) break;
    value = value * 10u + digit;
    ++i;
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}
// The 16-bit conversion: the same digits, kept to the low 16 bits.
int16_t decimal_value16(const char* text);
inline int16_t decimal_value16(const char* text, size_t length) {
  // The low 16 bits of the 32-bit result are those of a 16-bit conversion.
  return static_cast<int16_t>(static_cast<uint16_t>(
      static_cast<uint32_t>(decimal_value(text, length))));
}
