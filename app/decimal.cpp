// Decimal conversion of NUL-terminated text to 32- and 16-bit numbers.
#include "app/decimal.h"

// Kept quirk: "Numbers wrap as the machine's do" (docs/QUIRKS.md).
int32_t decimal_value(const char* text) {
  return decimal_value(text, static_cast<size_t>(-1));
}

int16_t decimal_value16(const char* text) {
  return decimal_value16(text, static_cast<size_t>(-1));
}
