// Character sets (placeholder).
#include "pc98/charset.h"

namespace pc98 {
bool sjis_is_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
uint16_t sjis_pair_to_jis_code(uint16_t) { return 0; }
uint16_t jis_to_sjis_pair(uint16_t) { return 0; }
char32_t onebyte_to_unicode(uint8_t c) { return c; }
char32_t jis_to_unicode(uint16_t) { return 0; }
bool unicode_is_wide(char32_t) { return false; }
std::string sjis_to_utf8(const std::string& s) { return s; }
std::string utf8_to_sjis(const std::string& s) { return s; }
std::string unicode_to_utf8(char32_t) { return {}; }
}  // namespace pc98
