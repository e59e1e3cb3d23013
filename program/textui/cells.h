// Text cells of the PC-98 screen: Shift-JIS byte classes, cell code words,
// attribute bytes, the hardware text cursor and the screen's last row.
#pragma once
#include <cstdint>

#include "pc98/memory.h"

// Screen geometry: 80 columns; rows 0 to the last row in the BIOS work area.
// The program's own copy of its machine's addresses (docs/ARCHITECTURE.md).
constexpr int kTextColumns = 80;
constexpr uint16_t kBiosWorkSeg = 0x0060;
constexpr uint16_t kLastRowOff = 0x0112;   // rows minus one
constexpr uint16_t kRowModeOff = 0x0113;   // 0: the frame sides get the vertical line

// The last text row, read from the work area at every call (never cached).
int text_last_row();
// The byte after it, looked at by the frame drawer.
uint8_t text_row_mode();

// Shift-JIS byte classes.
constexpr bool is_lead_byte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool is_kana_byte(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }
constexpr bool is_printable_byte(uint8_t b) { return b >= 0x20 && b <= 0x7E; }
// A character that takes one cell by itself: printable or half-width katakana.
constexpr bool is_one_cell_byte(uint8_t b) { return is_printable_byte(b) || is_kana_byte(b); }

// Cell code words.
constexpr uint16_t kBlankCode = 0x0020;
constexpr uint16_t kRightHalfBit = 0x0080;

// Shift-JIS character (lead byte high) to JIS X 0208: first JIS byte low,
// second byte high. The trail byte is not checked; every pair gives a code.
uint16_t sjis_to_jis(uint16_t code);
// The code word of the left half of a two-cell character; the right half is
// this word | kRightHalfBit.
uint16_t two_cell_code(uint8_t lead, uint8_t trail);

// One-cell characters of the kanji generator (JIS rows 29h-2Bh) keep a low
// byte of 09h-0Bh and are never halves.
constexpr bool is_one_cell_kanji(uint16_t code) {
  const uint8_t low = static_cast<uint8_t>(code & 0xFF);
  return low >= 0x09 && low <= 0x0B;
}
constexpr bool is_right_half(uint16_t code) {
  return code >= 0x0100 && (code & kRightHalfBit) != 0;
}
constexpr bool is_left_half(uint16_t code) {
  return code >= 0x0100 && (code & kRightHalfBit) == 0 && !is_one_cell_kanji(code);
}

// Attribute byte: bit 0 visible, 1 blink, 2 reverse, 3 underline,
// 4 vertical line, 5-7 colour (blue, red, green).
constexpr uint8_t kAttrVisible = 0x01, kAttrBlink = 0x02, kAttrReverse = 0x04,
                  kAttrUnderline = 0x08, kAttrVertical = 0x10;
constexpr uint8_t kAttrWhite = 0xE1;   // a new window's text
constexpr uint8_t kAttrYellow = 0xC1;  // a new window's frame

// The attribute after applying an effect (0 normal, 2 vertical line,
// 4 underline, 5 blink, 7 reverse, 8 secret; others keep the effects and
// clear the colour), then the reverse flag and a colour 0-7 (others: no
// colour bits) to the current attribute.
uint8_t compose_attribute(uint8_t current, int effect, int colour, int reverse);

// Text VRAM: one code word and one attribute word per cell. A new attribute
// is written as a word with high byte 0.
// The program's own copy of its machine's addresses (docs/ARCHITECTURE.md).
constexpr uint16_t kTextCodeSeg = 0xA000;
constexpr uint16_t kTextAttrSeg = 0xA200;
// Inline: a window's open and close go through them for every cell it covers.
inline uint16_t cell_offset(int row, int column) {
  return static_cast<uint16_t>((row * kTextColumns + column) * 2);
}
inline uint16_t read_cell_code(int row, int column) {
  return pc98::peekw(kTextCodeSeg, cell_offset(row, column));
}
inline uint16_t read_cell_attr(int row, int column) {
  return pc98::peekw(kTextAttrSeg, cell_offset(row, column));
}
inline void write_cell_code(int row, int column, uint16_t code) {
  pc98::pokew(kTextCodeSeg, cell_offset(row, column), code);
}
inline void write_cell_attr(int row, int column, uint16_t attr) {
  pc98::pokew(kTextAttrSeg, cell_offset(row, column), attr);
}
inline void write_cell(int row, int column, uint16_t code, uint8_t attr) {
  write_cell_code(row, column, code);
  write_cell_attr(row, column, attr);
}

// Place the hardware text cursor at a cell's byte offset in the code plane.
void set_text_cursor(uint16_t offset);
