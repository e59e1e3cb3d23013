// The screen as words a person can read aloud or copy out: the text screen's
// rows with the characters the graphics plane carries (the graphs' scale
// labels) put into the blank cells they stand in. No braille, no escapes.
#pragma once
#include <string>
#include <vector>

namespace host {

// One line a row of the screen (20 or 25), UTF-8, blanks at the end removed.
// Where a cell of the text screen shows nothing (a blank, no reverse or
// underline) and the plane carries a character there, the line has that
// character; every other column is the text screen's (pc98/screen_text.h).
std::vector<std::string> screen_word_lines();

// The lines joined, each ended by "\n", with the empty lines at the end
// dropped: what a copy of the screen holds.
std::string screen_words();

}  // namespace host
