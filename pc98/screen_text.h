// The text screen as Unicode text, as a terminal shows it.
#pragma once
#include <string>

namespace pc98 {

// One line a row (every row of the screen), each exactly 80 columns wide:
// a two-cell character is its Unicode character, followed by one blank when
// Unicode counts it narrow; line pieces are box-drawing characters; secret
// cells are blanks; one-byte 5Ch is the yen sign. Each line ends in "\n".
std::string screen_text_utf8();

// The character of one cell and the terminal columns it takes. A two-cell
// character gives its character (a blank when it has none) and 2; the right
// half it covers gives 0 and 0; every other cell its character (a blank when
// it shows none) and 1. A one-cell character is never one a terminal counts
// wide.
struct CellChar {
  char32_t ch;
  int columns;
};
CellChar cell_char(int row, int column);

// The same as UTF-8: a narrow character of two cells is followed by one blank,
// so that the text takes `columns` terminal columns.
struct CellText {
  std::string utf8;
  int columns;
};
CellText cell_text(int row, int column);

}  // namespace pc98
