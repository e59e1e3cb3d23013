// The text screen as text: each cell of text VRAM as the character a terminal
// draws for it, every row exactly 80 terminal columns wide.
#include "pc98/screen_text.h"

#include "pc98/bios.h"
#include "pc98/charset.h"
#include "pc98/text_cell.h"
#include "pc98/utf8.h"

namespace pc98 {
namespace {

bool visible_at(int row, int column) { return (text_attr_at(row, column) & attr::kVisible) != 0; }

// A left half shown as one two-column character: visible, and its right half
// beside it on the same row.
bool shown_pair_at(int row, int column) {
  return two_cell_pair_at(row, column) && visible_at(row, column);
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

CellChar one_cell(char32_t ch) {
  if (ch == 0) return CellChar{U' ', 1};
  if (unicode_is_wide(ch)) ch = narrow_stand_in(ch);
  return CellChar{ch, 1};
}

}  // namespace

CellChar cell_char(int row, int column) {
  if (row < 0 || row >= kTextVramRows || column < 0 || column >= kTextColumns)
    return CellChar{U' ', 1};
  const uint16_t code = text_code_at(row, column);
  switch (cell_kind(code)) {
    case CellKind::kRightHalf:
      if (shown_pair_at(row, column - 1)) return CellChar{0, 0};
      return CellChar{U' ', 1};  // an orphan half
    case CellKind::kLeftHalf: {
      if (!shown_pair_at(row, column)) return CellChar{U' ', 1};  // orphan or secret
      const char32_t ch = jis_to_unicode(cell_code_to_jis(code));
      return CellChar{ch == 0 ? U' ' : ch, 2};
    }
    case CellKind::kOneCellKanji:
      if (!visible_at(row, column)) return CellChar{U' ', 1};
      return one_cell(jis_to_unicode(cell_code_to_jis(code)));
    case CellKind::kOneByte:
      if (!visible_at(row, column)) return CellChar{U' ', 1};
      return one_cell(onebyte_to_unicode(static_cast<uint8_t>(code)));
  }
  return CellChar{U' ', 1};
}

CellText cell_text(int row, int column) {
  const CellChar c = cell_char(row, column);
  CellText t{std::string(), c.columns};
  if (c.columns == 0) return t;
  utf8_append(t.utf8, c.ch);
  if (c.columns == 2 && !unicode_is_wide(c.ch)) t.utf8.push_back(' ');
  return t;
}

std::string screen_text_utf8() {
  const int rows = screen_rows();
  std::string out;
  out.reserve(static_cast<size_t>(rows) * (kTextColumns * 2 + 1));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) out += cell_text(row, column).utf8;
    out.push_back('\n');
  }
  return out;
}

}  // namespace pc98
