// Decimal conversion: blanks, sign, digits, the first other character, wrap.
#include "program/app/decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The bytes of text (up to 8) in a word, byte k in bits 8k to 8k + 7.
uint64_t word(const char* text) {
  uint64_t w = 0;
  std::memcpy(&w, text, std::min<size_t>(std::strlen(text), 8));
  return w;
}

struct Case {
  const char* text;
  int32_t value32;
  int16_t value16;
};

TEST(DecimalValue, Table) {
  const Case cases[] = {
      {"", 0, 0},
      {"  ", 0, 0},
      {"  40", 40, 40},
      {" 9", 9, 9},
      {"09", 9, 9},
      {"\t\t 12x", 12, 12},
      {"+7", 7, 7},
      {"-13", -13, -13},
      {"- 5", 0, 0},        // the sign must touch the digits
      {"+-5", 0, 0},        // one sign only
      {"1 2", 1, 1},        // ends at the first other character
      {"\n5", 0, 0},        // only blanks and tabs are skipped
      {"abc", 0, 0},
      {"12:45", 12, 12},
      {"32767", 32767, 32767},
      {"32768", 32768, -32768},
      {"65539", 65539, 3},
      {"-65537", -65537, -1},
      {"2147483647", 2147483647, -1},
      {"2147483648", INT32_MIN, 0},        // wraps as a 32-bit conversion
      {"4294967297", 1, 1},
      {"-2147483648", INT32_MIN, 0},
      {"99999999999999999999", static_cast<int32_t>(1661992959u), static_cast<int16_t>(0xFFFF)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decimal_value(c.text), c.value32) << '"' << c.text << '"';
    EXPECT_EQ(decimal_value16(c.text), c.value16) << '"' << c.text << '"';
    // The same text as a field held in a word, as the log's fields are read.
    const size_t n = std::strlen(c.text);
    if (n <= 8) {
      EXPECT_EQ(decimal_value(word(c.text), n), c.value32) << '"' << c.text << '"';
      EXPECT_EQ(decimal_value16(word(c.text), n), c.value16) << '"' << c.text << '"';
    }
  }
}

// Fields of the log's widths as words: two- and four-byte fields, with the
// shapes the log holds and the ones it should not.
TEST(DecimalValue, FieldsInAWord) {
  const Case fields[] = {
      {"  40", 40, 40},  {" 150", 150, 150}, {"9999", 9999, 9999}, {"0040", 40, 40},
      {"   0", 0, 0},    {"    ", 0, 0},     {" 4 0", 4, 4},       {"\t 40", 40, 40},
      {" +40", 40, 40},  {" -40", -40, -40}, {"40  ", 40, 40},     {"4:40", 4, 4},
      {"  4\r", 4, 4},  {"\xff\x30\x30\x30", 0, 0},       {" 9", 9, 9},
      {"09", 9, 9},      {"9 ", 9, 9},       {"  ", 0, 0},         {"-1", -1, -1},
      {"1/", 1, 1},      {"/1", 0, 0},       {"\x80" "1", 0, 0},
  };
  for (const Case& c : fields) {
    const size_t n = std::strlen(c.text);
    EXPECT_EQ(decimal_value(word(c.text), n), c.value32) << '"' << c.text << '"';
    EXPECT_EQ(decimal_value16(word(c.text), n), c.value16) << '"' << c.text << '"';
  }
  // A field cut short by the end of the log: zero bytes past those read.
  EXPECT_EQ(decimal_value(word(" 4"), 4), 4);
  EXPECT_EQ(decimal_value(word("12"), 4), 12);
  EXPECT_EQ(decimal_value(word("1"), 2), 1);
  EXPECT_EQ(decimal_value(word(""), 2), 0);
}

// The word form's short paths against the whole conversion of the same
// bytes as text: every two-byte field, and every four-byte field made of
// bytes that begin, end or break a number (and bytes near them).
TEST(DecimalValue, WordFormAgreesWithTheTextForm) {
  for (uint32_t v = 0; v < 0x10000; ++v) {
    const char text[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    ASSERT_EQ(decimal_value(v, 2), decimal_value(text, 2)) << std::hex << v;
  }
  const unsigned char bytes[] = {0x00, '\t', 0x0D, ' ', '!', '+', '-', '/', '0', '1', '5',
                                 '9', ':', 'F', 0x80, 0x8A, 0xB0, 0xBA, 0xD0, 0xFF};
  for (unsigned char a : bytes)
    for (unsigned char b : bytes)
      for (unsigned char c : bytes)
        for (unsigned char d : bytes) {
          const char text[4] = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                                static_cast<char>(d)};
          const uint64_t w = a | (b << 8) | (c << 16) | (uint64_t{d} << 24);
          ASSERT_EQ(decimal_value(w, 4), decimal_value(text, 4)) << std::hex << w;
        }
}

TEST(DecimalValue, LengthLimitsTheField) {
  const std::string line = "1996/03/10 08:15:20 00:12:45    40";
  EXPECT_EQ(decimal_value16(line.data() + 5, 2), 3);
  EXPECT_EQ(decimal_value(line.data() + 30, 4), 40);
  EXPECT_EQ(decimal_value("1234", 2), 12);
  EXPECT_EQ(decimal_value("12\0" "34", 5), 12);  // a NUL ends it earlier
  EXPECT_EQ(decimal_value("  ", 0), 0);
}

}  // namespace
