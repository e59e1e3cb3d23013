// East Asian ambiguous-width characters (box drawing, circles, arrows,
// Greek...): a terminal draws them one or two columns wide, as its fonts and
// settings say, while the C library (and so ncurses) counts them as one.
// Where the terminal draws them wide, stand-ins of an unambiguous width keep
// every cell of the screen in its column.
#pragma once
#include <string>

namespace host {

// Unicode's East Asian Width class A, for the characters a PC-98 screen
// can show.
bool is_ambiguous_width(char32_t ch);

// A character of one column the terminal draws as one column whatever its
// ambiguous width: ch itself when it is not ambiguous, else a stand-in of
// the same look where there is one (line pieces), else ch.
char32_t one_column_stand_in(char32_t ch);

// The same for a character of two cells: a fullwidth character of the same
// look (line pieces), else the one-column stand-in and a blank.
std::u32string two_column_stand_in(char32_t ch);

}  // namespace host
