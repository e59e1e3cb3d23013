// One cell of the text screen as text VRAM holds it: a code word in the code
// plane and an attribute in the attribute plane, what each bit means, and
// which code words are halves of two-cell characters.
#pragma once
#include <cstdint>

namespace pc98 {

constexpr uint16_t kTextCodeSeg = 0xA000;  // code plane: one word a cell
constexpr uint16_t kTextAttrSeg = 0xA200;  // attribute plane: one word a cell, the byte low
constexpr int kTextColumns = 80;
constexpr int kTextVramRows = 25;  // rows text VRAM holds; the screen shows 20 or 25

constexpr uint16_t kBlankCode = 0x0020;
constexpr uint16_t kRightHalfBit = 0x0080;  // set in the right half of a two-cell character

// Attribute bits; the colour number (bit 5 blue, 6 red, 7 green) is attr >> 5.
namespace attr {
constexpr uint8_t kVisible = 0x01;  // clear: the cell is secret
constexpr uint8_t kBlink = 0x02;
constexpr uint8_t kReverse = 0x04;
constexpr uint8_t kUnderline = 0x08;
constexpr uint8_t kVerticalLine = 0x10;  // a line down dot column 4
constexpr uint8_t colour(uint8_t a) { return static_cast<uint8_t>(a >> 5); }
}  // namespace attr

// What a code word holds. Words below 0100h are one-byte characters. Above,
// the low byte is the JIS row less 20h, the high byte the JIS cell; rows
// 29h-2Bh (low byte 09h-0Bh) are characters of one cell, the others take two
// cells: the left half as the word, the right half with kRightHalfBit set.
enum class CellKind { kOneByte, kOneCellKanji, kLeftHalf, kRightHalf };

constexpr CellKind cell_kind(uint16_t code) {
  if (code < 0x0100) return CellKind::kOneByte;
  if ((code & kRightHalfBit) != 0) return CellKind::kRightHalf;
  const int low = code & 0xFF;
  return low >= 0x09 && low <= 0x0B ? CellKind::kOneCellKanji : CellKind::kLeftHalf;
}

// JIS rows 29h-2Bh are one cell wide.
constexpr bool jis_row_is_one_cell(int row) { return row >= 0x29 && row <= 0x2B; }

// The code word of a JIS X 0208 code (row high, cell low): the left half of a
// two-cell character, or the one cell of rows 29h-2Bh.
constexpr uint16_t jis_to_cell_code(uint16_t jis) {
  return static_cast<uint16_t>(((jis & 0xFF) << 8) | (((jis >> 8) - 0x20) & 0xFF));
}
// The JIS code (row high, cell low) a kanji-generator code word shows; the
// half bit does not count.
constexpr uint16_t cell_code_to_jis(uint16_t code) {
  return static_cast<uint16_t>((((code & 0x7F) + 0x20) << 8) | (code >> 8));
}

// Text VRAM: the byte offset of a cell in either plane, and the cell's words.
constexpr uint16_t text_cell_offset(int row, int column) {
  return static_cast<uint16_t>((row * kTextColumns + column) * 2);
}
uint16_t text_code_at(int row, int column);
uint8_t text_attr_at(int row, int column);
// A new cell: the code word, and the attribute as a word with high byte 0.
void put_text_cell(int row, int column, uint16_t code, uint8_t attribute);

// A two-cell character starts at (row, column): a left half with its own
// right half beside it on the same row.
bool two_cell_pair_at(int row, int column);

}  // namespace pc98
