// Character sets: Shift-JIS <-> JIS X 0208 arithmetic, Shift-JIS <-> UTF-8
// through the CP932 tables made at build time, and the machine's own
// one-byte and one-cell tables.
#include "pc98/charset.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>

#include "pc98/cp932_tables.h"
#include "pc98/utf8.h"

namespace pc98 {
namespace {


// A Shift-JIS pair's character, from the CP932 tables made at build time.
char32_t pair_to_unicode(uint8_t lead, uint8_t trail) {
  if (!sjis_is_lead(lead) || !sjis_is_trail(trail)) return 0;
  return cp932::pair_to_unicode[cp932::lead_index(lead) * cp932::kTrails + (trail - 0x40)];
}

// The CP932 bytes of a character from U+0080 up: one byte (below 100h) or a
// pair (lead high); 0 when CP932 has none.
uint16_t unicode_to_cp932(char32_t ch) {
  if (ch > 0xFFFF) return 0;
  const cp932::Encoding* begin = cp932::from_unicode;
  const cp932::Encoding* end = begin + cp932::from_unicode_count;
  const cp932::Encoding* at = std::lower_bound(
      begin, end, ch, [](const cp932::Encoding& e, char32_t c) { return static_cast<char32_t>(e.unicode) < c; });
  return (at != end && at->unicode == ch) ? at->sjis : 0;
}

// The one-byte graphic characters of the text screen, 80h-9Fh and E0h-FFh.
constexpr char32_t kGraphics80[32] = {
    0x2581, 0x2582, 0x2583, 0x2584, 0x2585, 0x2586, 0x2587, 0x2588,  // lower blocks
    0x258F, 0x258E, 0x258D, 0x258C, 0x258B, 0x258A, 0x2589,          // left blocks
    0x253C, 0x2534, 0x252C, 0x2524, 0x251C,                          // ┼ ┴ ┬ ┤ ├
    0x2594, 0x2500, 0x2502, 0x2595,                                  // ▔ ─ │ ▕
    0x250C, 0x2510, 0x2514, 0x2518,                                  // ┌ ┐ └ ┘
    0x256D, 0x256E, 0x2570, 0x256F,                                  // ╭ ╮ ╰ ╯
};
constexpr char32_t kGraphicsE0[32] = {
    0x2550, 0x255E, 0x256A, 0x2561,  // ═ ╞ ╪ ╡
    0x25E2, 0x25E3, 0x25E5, 0x25E4,  // ◢ ◣ ◥ ◤
    0x2660, 0x2665, 0x2666, 0x2663,  // ♠ ♥ ♦ ♣
    0x25CF, 0x25CB,                  // ● ○
    0x2571, 0x2572, 0x2573,          // ╱ ╲ ╳
    0x5186, 0x5E74, 0x6708, 0x65E5, 0x6642, 0x5206, 0x79D2,  // 円 年 月 日 時 分 秒
    0, 0, 0, 0,
    0xFF3C,  // ＼
    0, 0, 0,
};

// Terminal widths are glibc's for C.UTF-8, taken through a locale object of
// our own so that the process locale is never touched.
int terminal_width(char32_t ch) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) {
    // No C.UTF-8: the East Asian Wide and Fullwidth ranges that matter here.
    const bool wide = (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0x303E) ||
                      (ch >= 0x3041 && ch <= 0xA4CF) || (ch >= 0xAC00 && ch <= 0xD7A3) ||
                      (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F) ||
                      (ch >= 0xFF00 && ch <= 0xFF60) || (ch >= 0xFFE0 && ch <= 0xFFE6) ||
                      (ch >= 0x20000 && ch <= 0x3FFFD);
    return wide ? 2 : 1;
  }
  const locale_t previous = uselocale(utf8);
  const int w = wcwidth(static_cast<wchar_t>(ch));
  uselocale(previous);
  return w;
}

}  // namespace

bool sjis_is_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool sjis_is_trail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

std::string sjis_fold_case(const std::string& name) {
  std::string s = name;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<uint8_t>(s[i]);
    if (sjis_is_lead(c)) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      s[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return s;
}

uint16_t sjis_pair_to_jis_arithmetic(uint8_t s1, uint8_t s2) {
  int j1 = (s1 <= 0x9F ? (s1 - 0x71) : (s1 - 0xB1)) * 2 + 1;
  if (s2 >= 0x7F) --s2;
  int j2;
  if (s2 >= 0x9E) {
    j2 = s2 - 0x7D;
    ++j1;
  } else {
    j2 = s2 - 0x1F;
  }
  return static_cast<uint16_t>(((j1 & 0xFF) << 8) | (j2 & 0xFF));
}

uint16_t sjis_pair_to_jis_code(uint16_t sjis) {
  const auto s1 = static_cast<uint8_t>(sjis >> 8);
  const auto s2 = static_cast<uint8_t>(sjis & 0xFF);
  if (!sjis_is_lead(s1) || !sjis_is_trail(s2)) return 0;
  const uint16_t jis = sjis_pair_to_jis_arithmetic(s1, s2);
  if ((jis >> 8) > 0x7E) return 0;  // user-defined and vendor areas have no JIS code
  return jis;
}

uint16_t jis_to_sjis_pair(uint16_t jis) {
  const int j1 = jis >> 8;
  const int j2 = jis & 0xFF;
  if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return 0;
  const int s1 = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
  int s2;
  if (j1 & 1) {
    s2 = j2 + (j2 >= 0x60 ? 0x20 : 0x1F);
  } else {
    s2 = j2 + 0x7E;
  }
  return static_cast<uint16_t>((s1 << 8) | s2);
}

char32_t onebyte_to_unicode(uint8_t code) {
  if (code == 0x5C) return 0x00A5;  // the yen sign, as JIS X 0201 has it
  if (code >= 0x20 && code <= 0x7E) return code;
  if (code >= 0xA1 && code <= 0xDF) return 0xFF61 + (code - 0xA1);
  if (code >= 0x80 && code <= 0x9F) return kGraphics80[code - 0x80];
  if (code >= 0xE0) return kGraphicsE0[code - 0xE0];
  return 0;  // control codes, 7Fh and A0h show nothing
}

char32_t jis_to_unicode(uint16_t jis) {
  const int row = jis >> 8;
  const int cell = jis & 0xFF;
  switch (row) {
    case 0x29:  // one-cell ASCII
      return (cell >= 0x21 && cell <= 0x7E) ? static_cast<char32_t>(cell) : 0;
    case 0x2A:  // one-cell half-width katakana
      return (cell >= 0x21 && cell <= 0x5F) ? 0xFF61 + (cell - 0x21) : 0;
    case 0x2B:  // one-cell line pieces in box-drawing order
      return (cell >= 0x24 && cell <= 0x6F) ? 0x2500 + (cell - 0x24) : 0;
    default:
      break;
  }
  const uint16_t sjis = jis_to_sjis_pair(jis);
  if (sjis == 0) return 0;
  return pair_to_unicode(static_cast<uint8_t>(sjis >> 8), static_cast<uint8_t>(sjis & 0xFF));
}

bool unicode_is_wide(char32_t ch) { return terminal_width(ch) == 2; }

std::string sjis_to_utf8(const std::string& sjis) {
  std::string out;
  out.reserve(sjis.size() + sjis.size() / 2);
  const size_t n = sjis.size();
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<uint8_t>(sjis[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else if (b >= 0xA1 && b <= 0xDF) {
      utf8_append(out, 0xFF61 + (b - 0xA1));
    } else if (sjis_is_lead(b) && i + 1 < n && sjis_is_trail(static_cast<uint8_t>(sjis[i + 1]))) {
      const char32_t ch = pair_to_unicode(b, static_cast<uint8_t>(sjis[i + 1]));
      if (ch != 0) {
        utf8_append(out, ch);
      } else {
        out.push_back('?');
      }
      ++i;
    } else {
      // A lone lead byte (its next byte is read again on its own), 80h, A0h, FDh-FFh.
      out.push_back('?');
    }
  }
  return out;
}

std::string utf8_to_sjis(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t ch = utf8_next(utf8, i);
    if (ch < 0x80) {
      out.push_back(static_cast<char>(ch));
      continue;
    }
    const uint16_t sjis = ch == kBadUtf8 ? 0 : unicode_to_cp932(ch);
    if (sjis == 0) {
      out.push_back('?');
    } else if (sjis < 0x100) {
      out.push_back(static_cast<char>(sjis));
    } else {
      out.push_back(static_cast<char>(sjis >> 8));
      out.push_back(static_cast<char>(sjis & 0xFF));
    }
  }
  return out;
}

std::string unicode_to_utf8(char32_t ch) {
  if (ch == 0) return {};
  std::string out;
  utf8_append(out, ch);
  return out;
}

}  // namespace pc98
