// Character sets: Shift-JIS and JIS arithmetic, the machine's graphic
// characters, terminal widths and the UTF-8 conversions.
#include "pc98/charset.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <string>

namespace {

// UTF-8 bytes of a u8 literal as a plain string.
std::string u8s(const char8_t* s) { return std::string(reinterpret_cast<const char*>(s)); }

// Each lead byte covers two JIS rows, so 819Eh gives 217Eh and the next trail byte, 819Fh, opens
// row 22h. Trail byte 7Fh is not used, which is why 817Eh and 8180h are neighbours at 215Fh and
// 2160h. Lead bytes jump from 9Fh to E0h, so 9FFCh ends row 5Eh and E040h starts row 5Fh.
TEST(CharsetTest, ShiftJisPairToJis) {
  struct Case {
    uint16_t sjis, jis;
  };
  const Case cases[] = {
      {0x82A0, 0x2422},  // あ
      {0x889F, 0x3021},  // 亜, first of level 1
      {0x8140, 0x2121},  {0x817E, 0x215F}, {0x8180, 0x2160}, {0x819E, 0x217E},
      {0x819F, 0x2221},  {0x9FFC, 0x5E7E}, {0xE040, 0x5F21}, {0xEAA4, 0x7426},
      {0x8543, 0x2924},  {0x8740, 0x2D21}, {0xEFFC, 0x7E7E},
      // no JIS code: bad trail bytes, no lead byte, rows past 7Eh
      {0x8200, 0},       {0x823F, 0},      {0x827F, 0},      {0x82FD, 0},
      {0x4142, 0},       {0xA0A0, 0},      {0xF040, 0},      {0xFC4B, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc98::sjis_pair_to_jis_code(c.sjis), c.jis) << std::hex << c.sjis;
  }
}

TEST(CharsetTest, JisToShiftJisIsTheInverseOverTheWholeTable) {
  EXPECT_EQ(pc98::jis_to_sjis_pair(0x2422), 0x82A0);
  EXPECT_EQ(pc98::jis_to_sjis_pair(0x2160), 0x8180);
  EXPECT_EQ(pc98::jis_to_sjis_pair(0x5F21), 0xE040);
  // Walks the 94 x 94 square of JIS codes. ASSERT ends the test at the first mismatch, so one
  // wrong formula does not print thousands of failures.
  for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
    for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
      const auto jis = static_cast<uint16_t>((j1 << 8) | j2);
      const uint16_t sjis = pc98::jis_to_sjis_pair(jis);
      ASSERT_TRUE(pc98::sjis_is_lead(static_cast<uint8_t>(sjis >> 8))) << std::hex << jis;
      ASSERT_EQ(pc98::sjis_pair_to_jis_code(sjis), jis) << std::hex << jis;
    }
  }
  // Both bytes must lie in 21h to 7Eh. 217Fh fails on its second byte, 7F21h on its first, and
  // A1A1h has the high bits set; 0 is the answer for no pair.
  for (uint16_t bad : {0x0000, 0x2020, 0x217F, 0x7F21, 0x2100, 0xA1A1}) {
    EXPECT_EQ(pc98::jis_to_sjis_pair(bad), 0) << std::hex << bad;
  }
}

TEST(CharsetTest, LeadBytes) {
  for (int b = 0; b < 256; ++b) {
    // The gap from A0h to DFh holds the one-byte katakana. F0h to FCh count as lead bytes although
    // a pair such as F040h has no JIS code.
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(pc98::sjis_is_lead(static_cast<uint8_t>(b)), lead) << b;
  }
}

TEST(CharsetTest, OneByteCharactersAsTextCellsShowThem) {
  struct Case {
    uint8_t code;
    char32_t ch;
  };
  // 5Ch shows as the yen sign, and the backslash shape sits at FCh as a full-width character.
  // Control codes and unassigned bytes such as A0h give 0.
  const Case cases[] = {
      {0x41, U'A'},      {0x20, U' '},      {0x5C, U'¥'},      {0x7E, U'~'},
      {0xA1, U'｡'},      {0xB1, U'ｱ'},      {0xDF, U'ﾟ'},      {0x80, U'▁'},
      {0x87, U'█'},      {0x88, U'▏'},      {0x8B, U'▌'},      {0x8E, U'▉'},
      {0x8F, U'┼'},      {0x90, U'┴'},      {0x91, U'┬'},      {0x92, U'┤'},
      {0x93, U'├'},      {0x94, U'▔'},      {0x95, U'─'},      {0x96, U'│'},
      {0x97, U'▕'},      {0x98, U'┌'},      {0x99, U'┐'},      {0x9A, U'└'},
      {0x9B, U'┘'},      {0x9C, U'╭'},      {0x9D, U'╮'},      {0x9E, U'╰'},
      {0x9F, U'╯'},      {0xE0, U'═'},      {0xE1, U'╞'},      {0xE2, U'╪'},
      {0xE3, U'╡'},      {0xE4, U'◢'},      {0xE5, U'◣'},      {0xE6, U'◥'},
      {0xE7, U'◤'},      {0xE8, U'♠'},      {0xE9, U'♥'},      {0xEA, U'♦'},
      {0xEB, U'♣'},      {0xEC, U'●'},      {0xED, U'○'},      {0xEE, U'╱'},
      {0xEF, U'╲'},      {0xF0, U'╳'},      {0xF1, U'円'},     {0xF2, U'年'},
      {0xF3, U'月'},     {0xF4, U'日'},     {0xF5, U'時'},     {0xF6, U'分'},
      {0xF7, U'秒'},     {0xFC, U'＼'},     {0x00, 0},         {0x1B, 0},
      {0x7F, 0},         {0xA0, 0},         {0xF8, 0},         {0xFF, 0},
  };
  for (const Case& c : cases) {
    // A uint8_t would be streamed as a character, so it is widened to int to print its code.
    EXPECT_EQ(pc98::onebyte_to_unicode(c.code), c.ch) << std::hex << int{c.code};
  }
}

TEST(CharsetTest, JisToUnicode) {
  struct Case {
    uint16_t jis;
    char32_t ch;
  };
  // Row 2Ah repeats the one-byte katakana with 80h taken off: 2A31h is B1h. The zero cases sit
  // just outside the filled ranges, such as 2B23h and 2B70h around the line pieces 2B24h to 2B6Fh.
  const Case cases[] = {
      {0x2422, U'あ'}, {0x3021, U'亜'}, {0x2121, U'　'}, {0x2821, U'─'},
      {0x2D21, U'①'}, {0x7426, U'熙'}, {0x2941, U'A'},  {0x297E, U'~'},
      {0x2A31, U'ｱ'},  {0x2A21, U'｡'},  {0x2A5F, U'ﾟ'},  {0x2B24, U'─'},
      {0x2B25, U'━'},  {0x2B26, U'│'},  {0x2B27, U'┃'},  {0x2B30, U'┌'},
      {0x2B34, U'┐'},  {0x2B38, U'└'},  {0x2B3C, U'┘'},  {0x2B6F, U'╋'},
      {0x2B23, 0},     {0x2B70, 0},     {0x2920, 0},     {0x2A60, 0},
      {0x2C21, 0},     {0x7F21, 0},     {0x0041, 0},     {0x217F, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pc98::jis_to_unicode(c.jis), c.ch) << std::hex << c.jis;
}

TEST(CharsetTest, TerminalWidths) {
  struct Case {
    char32_t ch;
    bool wide;
  };
  // Width belongs to the character and not to the size of its code: 円 is wide even though the
  // one-byte code F1h yields it. Lines and arrows must stay narrow.
  const Case cases[] = {
      {U'A', false}, {U'↑', false}, {U'─', false}, {U'┌', false}, {U'¥', false},
      {U'ｱ', false}, {U'あ', true},  {U'亜', true},  {U'Ａ', true},  {U'　', true},
      {U'円', true},  {U'＼', true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc98::unicode_is_wide(c.ch), c.wide) << static_cast<uint32_t>(c.ch);
  }
}

TEST(CharsetTest, WidthsLeaveTheProcessLocaleAlone) {
  // Passing nullptr queries the locale without setting it. The result is copied because a later
  // setlocale call may overwrite the returned text.
  const std::string before = setlocale(LC_ALL, nullptr);
  EXPECT_TRUE(pc98::unicode_is_wide(U'あ'));
  EXPECT_EQ(std::string(setlocale(LC_ALL, nullptr)), before);
  // A locale installed for this thread alone would not show in setlocale, so it is checked
  // separately.
  EXPECT_EQ(uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE);
}

TEST(CharsetTest, ShiftJisToUtf8) {
  struct Case {
    std::string sjis, utf8;
  };
  // Plain literals with kanji must be compiled to Shift-JIS bytes here. Byte 5Ch stays a backslash
  // and 80h becomes '?', unlike in onebyte_to_unicode. The explicit length 3 keeps the embedded
  // NUL in the string.
  const Case cases[] = {
      {"ABC\r\n", "ABC\r\n"},
      {"入力エラー！", u8s(u8"入力エラー！")},
      {"\x1b[31m赤\x1b[0m", "\x1b[31m" + u8s(u8"赤") + "\x1b[0m"},
      {"\xb1\xb2\xdf", u8s(u8"ｱｲﾟ")},
      {"\\\x81\x5f", u8s(u8"\\＼")},
      {"\x87\x40", u8s(u8"①")},
      {"A\x82", "A?"},                  // a lone lead byte at the end
      {"\x82\nB", "?\nB"},               // a lead byte before a line end
      {"\x82\x1b[0m", "?\x1b[0m"},     // a lead byte before an escape
      {"\x80\xa0\xfd\xfe\xff", "?????"},
      {"\x85\x40Z", "?Z"},              // a pair with no character: one '?'
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(pc98::sjis_to_utf8(c.sjis), c.utf8) << c.utf8;
}

TEST(CharsetTest, Utf8ToShiftJis) {
  struct Case {
    std::string utf8, sjis;
  };
  // Malformed input costs one '?' per byte, so the three surrogate bytes give three, while a
  // well-formed character without a Shift-JIS code gives one. "\xff" is split from "A" because A
  // would be read as another hex digit.
  const Case cases[] = {
      {"ABC", "ABC"},
      {u8s(u8"あ"), "\x82\xa0"},
      {u8s(u8"入力エラー！"), "入力エラー！"},
      {u8s(u8"ｱ"), "\xb1"},
      {u8s(u8"①"), "\x87\x40"},
      {u8s(u8"A😀B"), "A?B"},      // no Shift-JIS code
      {"\xff" "A", "?A"},          // not UTF-8
      {"\xe3\x81", "??"},          // cut short
      {"\xc0\xaf", "??"},          // overlong
      {"\xed\xa0\x80", "???"},     // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(pc98::utf8_to_sjis(c.utf8), c.sjis) << c.utf8;
}

TEST(CharsetTest, UnicodeToUtf8) {
  EXPECT_EQ(pc98::unicode_to_utf8(U'A'), "A");
  EXPECT_EQ(pc98::unicode_to_utf8(0x00A5), "\xc2\xa5");
  EXPECT_EQ(pc98::unicode_to_utf8(0x3042), "\xe3\x81\x82");
  EXPECT_EQ(pc98::unicode_to_utf8(0x1F600), "\xf0\x9f\x98\x80");
  // 0, the lookup functions' answer for no character, becomes an empty string; surrogates and
  // values above 10FFFFh become '?'.
  EXPECT_EQ(pc98::unicode_to_utf8(0), "");
  EXPECT_EQ(pc98::unicode_to_utf8(0xD800), "?");
  EXPECT_EQ(pc98::unicode_to_utf8(0x110000), "?");
}

}  // namespace
