// Decimal conversion, the same for the log fields, the command line, the
// month entry and the summary file.
#pragma once
#include <cstddef>
#include <cstdint>

namespace decimal_detail {

// Skips leading blanks and tabs, takes one optional '+' or '-', then the
// digits up to the first other character, over bytes 0 .. length - 1 that
// byte(i) gives; a NUL byte ends them. Unsigned arithmetic, so that a long
// run of digits wraps instead of overflowing.
template <class Byte>
[[gnu::always_inline]] inline int32_t convert(Byte byte, size_t length) {
  // Unrolled where the length is a constant: a field's bytes are then
  // taken one after another from a register.
  size_t i = 0;
#pragma GCC unroll 8
  for (; i < length; ++i) {
    if (byte(i) != ' ' && byte(i) != '\t') break;
  }
  bool negative = false;
  if (i < length && (byte(i) == '+' || byte(i) == '-')) {
    negative = byte(i) == '-';
    ++i;
  }
  uint32_t value = 0;
#pragma GCC unroll 8
  for (; i < length; ++i) {
    const uint32_t digit = static_cast<uint32_t>(byte(i)) - '0';
    if (digit > 9) break;
    value = value * 10u + digit;
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

}  // namespace decimal_detail

// No digits give 0. A number too large for 32 bits wraps as the 32-bit
// conversion does.
int32_t decimal_value(const char* text);
// The same over at most `length` bytes of text (a field that is not
// NUL-terminated); a NUL ends it earlier.
inline int32_t decimal_value(const char* text, size_t length) {
  return decimal_detail::convert(
      [text](size_t i) { return static_cast<unsigned char>(text[i]); }, length);
}

// The same over a field of at most 8 bytes (length <= 8) held in a word, byte k in bits
// 8k to 8k + 7 and zero bytes past those read (a NUL ends it, as above).
// The aggregation converts millions of two- and four-byte fields a run: the
// usual forms are converted inline without the word leaving a register,
// every other one by the whole conversion, out of line.
int32_t decimal_value_any(uint64_t bytes, size_t length);
[[gnu::always_inline]] inline int32_t decimal_value(uint64_t bytes, size_t length) {
  if (length == 2) {
    // Most two-byte fields (months, days, hours, minutes, seconds) are two
    // digits: both bytes less '0' are 0 to 9, so no top bit is set in them
    // or in them plus 118 (a borrow or a carry between the bytes comes only
    // from a byte that sets its own).
    const uint32_t d = static_cast<uint32_t>(bytes) - 0x3030u;
    if (((d | (d + 0x7676u)) & 0x8080u) == 0) return static_cast<int32_t>((d & 0xFFu) * 10 + (d >> 8));
  }
  if (length == 4) {
    // Most four-byte fields (the fees) are blanks, then digits to the end:
    // the blanks taken as leading zeros, the four digits at once.
    const uint32_t b = static_cast<uint32_t>(bytes);
    const uint32_t x = b ^ 0x20202020u;  // blanks become zero bytes
    if (x == 0) return 0;
    const uint32_t blanks = (1u << (static_cast<unsigned>(__builtin_ctz(x)) & 24u)) - 1u;
    const uint32_t c = b | (blanks & 0x10101010u);  // a leading blank (20h) becomes '0'
    const uint32_t d = c - 0x30303030u;
    // A byte below '0' or above '9' sets its top bit in one of the two.
    if ((((c + 0x46464646u) | d) & 0x80808080u) == 0) {
      // Digit pairs (first * 10 + second) in bytes 0 and 2, then the pairs
      // as hundreds and units in bits 16 to 31.
      const uint32_t pairs = (d * 10 + (d >> 8)) & 0x00FF00FFu;
      return static_cast<int32_t>((pairs * (1u + (100u << 16))) >> 16);
    }
  }
  return decimal_value_any(bytes, length);
}

// The 16-bit conversion: the same digits, kept to the low 16 bits (those
// of the 32-bit result).
int16_t decimal_value16(const char* text);
namespace decimal_detail {
inline int16_t low16(int32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
}
}  // namespace decimal_detail
inline int16_t decimal_value16(const char* text, size_t length) {
  return decimal_detail::low16(decimal_value(text, length));
}
[[gnu::always_inline]] inline int16_t decimal_value16(uint64_t bytes, size_t length) {
  return decimal_detail::low16(decimal_value(bytes, length));
}
