// The text screen as UTF-8 text: each cell of text VRAM as the character a
// terminal draws for it, every row exactly 80 terminal columns wide.
#include "pc98/screen_text.h"

#include "pc98/bios.h"
#include "pc98/charset.h"
#include "pc98/console.h"
#include "pc98/memory.h"

namespace pc98 {
namespace {

constexpr int kColumns = 80;
constexpr int kVramRows = 25;

uint16_t code_at(int row, int column) {
  return peekw(kTextCodeSeg, static_cast<uint16_t>((row * kColumns + column) * 2));
}
bool visible_at(int row, int column) {
  return (peekb(kTextAttrSeg, static_cast<uint16_t>((row * kColumns + column) * 2)) & 0x01) != 0;
}

bool one_cell_kanji(uint16_t code) {
  const int low = code & 0xFF;
  return low >= 0x09 && low <= 0x0B;
}
bool is_left_half(uint16_t code) { return code >= 0x0100 && !(code & 0x80) && !one_cell_kanji(code); }
bool is_right_half(uint16_t code) { return code >= 0x0100 && (code & 0x80); }

// The JIS code of a kanji-generator cell word: row in the low byte less 20h.
uint16_t cell_jis(uint16_t code) {
  return static_cast<uint16_t>((((code & 0x7F) + 0x20) << 8) | (code >> 8));
}

// A left half shown as one two-column character: visible, and its right half
// beside it on the same row.
bool pair_starts_at(int row, int column) {
  if (column < 0 || column >= kColumns - 1) return false;
  const uint16_t code = code_at(row, column);
  return is_left_half(code) && code_at(row, column + 1) == (code | 0x0080) &&
         visible_at(row, column);
}

// A one-cell character must take one column: the few one-byte characters a
// terminal counts wide get a narrow stand-in.
char32_t narrow_stand_in(char32_t ch) {
  switch (ch) {
    case 0xFF3C: return U'\\';   // ＼
    case 0x5186: return 0x00A5;  // 円 as the yen sign
    default: return U'?';        // 年 月 日 時 分 秒
  }
}

CellText one_cell(char32_t ch) {
  if (ch == 0) return CellText{" ", 1};
  if (unicode_is_wide(ch)) ch = narrow_stand_in(ch);
  return CellText{unicode_to_utf8(ch), 1};
}

}  // namespace

CellText cell_text(int row, int column) {
  if (row < 0 || row >= kVramRows || column < 0 || column >= kColumns) return CellText{" ", 1};
  const uint16_t code = code_at(row, column);
  if (is_right_half(code)) {
    if (pair_starts_at(row, column - 1)) return CellText{"", 0};
    return CellText{" ", 1};  // an orphan half
  }
  if (is_left_half(code)) {
    if (!pair_starts_at(row, column)) return CellText{" ", 1};  // orphan or secret
    const char32_t ch = jis_to_unicode(cell_jis(code));
    if (ch == 0) return CellText{"  ", 2};
    std::string text = unicode_to_utf8(ch);
    if (!unicode_is_wide(ch)) text.push_back(' ');
    return CellText{text, 2};
  }
  if (!visible_at(row, column)) return CellText{" ", 1};
  if (code >= 0x0100) return one_cell(jis_to_unicode(cell_jis(code)));
  return one_cell(onebyte_to_unicode(static_cast<uint8_t>(code)));
}

std::string screen_text_utf8() {
  const int rows = screen_rows();
  std::string out;
  out.reserve(static_cast<size_t>(rows) * (kColumns * 2 + 1));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < kColumns; ++column) out += cell_text(row, column).utf8;
    out.push_back('\n');
  }
  return out;
}

}  // namespace pc98
