// Decimal conversion of text to 32- and 16-bit numbers.
#include "app/decimal.h"

int32_t decimal_value(const char* text, size_t length) {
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
  while (i < length && text[i] >= '0' && text[i] <= '9') {
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    ++i;
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

int32_t decimal_value(const char* text) {
  return decimal_value(text, static_cast<size_t>(-1));
}

int16_t decimal_value16(const char* text, size_t length) {
  // The low 16 bits of the 32-bit result are those of a 16-bit conversion.
  return static_cast<int16_t>(static_cast<uint16_t>(
      static_cast<uint32_t>(decimal_value(text, length))));
}

int16_t decimal_value16(const char* text) {
  return decimal_value16(text, static_cast<size_t>(-1));
}
