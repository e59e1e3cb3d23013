// The text screen as UTF-8, as a terminal shows it.
#pragma once
#include <string>

namespace pc98 {

// One line a row (every row of the screen), each exactly 80 columns wide:
// a two-cell character is its Unicode character, followed by one blank when
// Unicode counts it narrow; line pieces are box-drawing characters; secret
// cells are blanks; one-byte 5Ch is the yen sign. Each line ends in "\n".
std::string screen_text_utf8();

// The character of one cell as UTF-8 and the columns it takes (1 or 2);
// a right half gives "" and 0.
struct CellText {
  std::string utf8;
  int columns;
};
CellText cell_text(int row, int column);

}  // namespace pc98
