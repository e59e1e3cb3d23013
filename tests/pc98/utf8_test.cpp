// UTF-8: one character written, one read strictly.
#include "pc98/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs tables of characters and byte strings through the UTF-8 encoder, the decoder, the lead-byte
// length lookup and the single-character check. Many cases sit at a border, such as 10FFFFh, the
// last valid character, beside 110000h. The tests share no state.
TEST(Utf8, AppendEncodesScalarsAndMarksTheRest) {
  struct Case {
    char32_t ch;
    const char* utf8;
  };
  const Case cases[] = {
      {U'A', "A"},           {0x00A5, "\xc2\xa5"},         {0x07FF, "\xdf\xbf"},
      {0x3042, "\xe3\x81\x82"}, {0xFFFF, "\xef\xbf\xbf"}, {0x1F600, "\xf0\x9f\x98\x80"},
      {0x10FFFF, "\xf4\x8f\xbf\xbf"}, {0xD800, "?"},      {0xDFFF, "?"},
      {0x110000, "?"},
  };
  for (const Case& c : cases) {
    // The leading "x" shows that the text already there is kept.
    std::string out = "x";
    pc98::utf8_append(out, c.ch);
    EXPECT_EQ(out, std::string("x") + c.utf8) << std::hex << static_cast<uint32_t>(c.ch);
  }
}

TEST(Utf8, NextReadsOneCharacterOrOneBadByte) {
  struct Case {
    const char* bytes;
    char32_t ch;
    size_t length;
  };
  // A bad sequence uses up one byte whatever length its lead announces, so after E3h the next read
  // starts at "A". That literal is split because "\xe3A" would be taken as one longer hex escape.
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xc2\xa5!", 0x00A5, 2},
      {"\xe3\x81\x82", 0x3042, 3},
      {"\xf0\x9f\x98\x80", 0x1F600, 4},
      {"\xc0\x80", pc98::kBadUtf8, 1},          // overlong
      {"\xe0\x80\xaf", pc98::kBadUtf8, 1},      // overlong
      {"\xed\xa0\x80", pc98::kBadUtf8, 1},      // a surrogate
      {"\xf4\x90\x80\x80", pc98::kBadUtf8, 1},  // past 10FFFFh
      {"\xe3\x81", pc98::kBadUtf8, 1},          // cut off
      {"\xe3" "A" "\x82", pc98::kBadUtf8, 1},   // not a continuation
      {"\x80", pc98::kBadUtf8, 1},
      {"\xff", pc98::kBadUtf8, 1},
  };
  for (const Case& c : cases) {
    const std::string s = c.bytes;
    size_t i = 0;
    EXPECT_EQ(pc98::utf8_next(s, i), c.ch) << s;
    EXPECT_EQ(i, c.length) << s;
  }
}

TEST(Utf8, TheLengthALeadByteStartsAndOneWholeCharacter) {
  // Only the lead byte counts here: E0h gives 3 although some sequences it starts are overlong.
  // C0h and C1h could start nothing but overlong forms, and F5h and up would pass 10FFFFh.
  const struct {
    unsigned char lead;
    size_t length;
  } leads[] = {{0x00, 1}, {'A', 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 0}, {0xC1, 0},
               {0xC2, 2}, {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0},
               {0xFF, 0}};
  for (const auto& c : leads) EXPECT_EQ(pc98::utf8_length_of(c.lead), c.length) << int{c.lead};

  // The right length is not enough: ED A0 80 has three bytes but encodes a surrogate.
  const struct {
    const char* text;
    bool one;
  } texts[] = {{"a", true},           {"\xc3\xa9", true},     {"\xe3\x81\x82", true},
               {"\xf0\x9f\x98\x80", true}, {"", false},  {"ab", false},
               {"\xe3\x81", false},   {"\xc0\x80", false},    {"\xed\xa0\x80", false},
               {"\xe3\x81\x82" "a", false}};
  for (const auto& c : texts) EXPECT_EQ(pc98::is_one_utf8_character(c.text), c.one) << c.text;
}

}  // namespace
