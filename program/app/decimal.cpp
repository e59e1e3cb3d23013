// Decimal conversion of NUL-terminated text to 32- and 16-bit numbers.
#include "program/app/decimal.h"

// Kept quirk: "Numbers wrap as the machine's do" (docs/QUIRKS.md).
int32_t decimal_value(const char* text) {
  return decimal_value(text, static_cast<size_t>(-1));
}

int16_t decimal_value16(const char* text) {
  return decimal_value16(text, static_cast<size_t>(-1));
}

int32_t decimal_value_any(uint64_t bytes, size_t length) {
  return decimal_detail::convert(
      [bytes](size_t i) { return static_cast<unsigned char>(bytes >> (8 * i)); }, length);
}
