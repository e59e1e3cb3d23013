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
// NUL-terminated); a NUL ends it earlier.
int32_t decimal_value(const char* text, size_t length);
// The 16-bit conversion: the same digits, kept to the low 16 bits.
int16_t decimal_value16(const char* text);
int16_t decimal_value16(const char* text, size_t length);
