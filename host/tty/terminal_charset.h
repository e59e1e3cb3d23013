// The terminal's character set: the locale's. The screen goes out in it
// when it can hold the screen (UTF-8, EUC-JP, Shift-JIS); ncurses writes
// wide characters in the locale's own multibyte form, and the few bytes
// written past ncurses are converted here. A locale without a character
// set of its own (C, POSIX: ASCII) is taken as UTF-8, as most terminals
// are; a locale naming any other character set is refused.
#pragma once
#include <string>
#include <string_view>

namespace host {

// Sets LC_CTYPE for the terminal; false with one line in error when the
// locale's character set cannot hold the screen.
bool choose_terminal_charset(std::string& error);

// The character as the terminal gets it: itself when its character set
// holds it, else a stand-in that it holds (braille, the graphics plane's
// dots, as '#' or a blank; anything else as '?').
wchar_t terminal_char(wchar_t ch);

// UTF-8 text (the program's console lines, a probe) in the terminal's
// character set, each character it cannot hold as terminal_char gives it.
std::string in_terminal_charset(std::string_view utf8);

// The terminal's bytes as UTF-8, for the key decoder: under EUC-JP or
// Shift-JIS each character is converted, and one cut between two reads
// waits for its rest; bytes that are no character are dropped. Escape
// sequences are ASCII in every one of these character sets.
std::string terminal_bytes_as_utf8(std::string_view bytes);

}  // namespace host
