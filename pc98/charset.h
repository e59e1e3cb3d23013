// Character sets: Shift-JIS, JIS X 0208 and Unicode; the machine's own
// one-byte graphic characters and the one-cell JIS rows 29h-2Bh.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc98 {

bool sjis_is_lead(uint8_t b);             // 81h-9Fh, E0h-FCh
bool sjis_is_trail(uint8_t b);            // 40h-7Eh, 80h-FCh
// A Shift-JIS name with its one-byte letters in upper case, the bytes of
// two-byte characters left alone: how DOS compares names.
std::string sjis_fold_case(const std::string& name);
// Shift-JIS pair (lead high) to JIS X 0208 (row high, cell low); 0 when
// the pair has no JIS code.
uint16_t sjis_pair_to_jis_code(uint16_t sjis);
// The same arithmetic for any lead byte and trail byte 40h-FCh, unchecked:
// row high, cell low (rows past 7Eh for the vendor areas).
uint16_t sjis_pair_to_jis_arithmetic(uint8_t lead, uint8_t trail);
uint16_t jis_to_sjis_pair(uint16_t jis);

// The character a text cell or glyph shows, as Unicode (0 when none).
char32_t onebyte_to_unicode(uint8_t code);   // ASCII (5Ch yen), kana, graphics
char32_t jis_to_unicode(uint16_t jis);       // rows 29h-2Bh one-cell, others JIS X 0208
bool unicode_is_wide(char32_t ch);           // how a terminal counts it

// Whole strings through the CP932 tables. Bytes that do not convert become '?'.
std::string sjis_to_utf8(const std::string& sjis);
std::string utf8_to_sjis(const std::string& utf8);
std::string unicode_to_utf8(char32_t ch);

}  // namespace pc98
