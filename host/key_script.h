// Key scripts: the keys a front end types for the program, written as blank-
// separated tokens, and the screen dumps taken between them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One step of a script: a key typed with the shift state held while it is
// pressed, or a dump of the screen taken when the program next waits for a key.
struct KeyStep {
  enum class Kind { key, screen_text, screen_png };
  Kind kind = Kind::key;
  uint16_t code = 0;   // PC-98 key code (scan code high, character low)
  uint8_t shift = 0;   // pc98 shift-state bits
  std::string path;    // the host file a dump writes

  bool operator==(const KeyStep&) const = default;
};

// The steps of one token, in order (a character outside ASCII types each of
// its Shift-JIS bytes); nothing when the token is not one we know.
//   c            a single printable ASCII character, SHIFT held where the
//                keyboard needs it (upper-case letters, shifted symbols)
//   RET ESC UP DOWN LEFT RIGHT HELP BS DEL INS TAB SPACE HOME
//   C-x          x with CTRL held (letters and @ [ \ ] ^ _)
//   text:FILE    the text screen as UTF-8 into FILE
//   snap:FILE    the screen as a PNG into FILE
//   one non-ASCII UTF-8 character: its Shift-JIS bytes, one key each
std::optional<std::vector<KeyStep>> parse_key_token(std::string_view token);

// A whole script: tokens separated by blanks, tabs and line ends. On an
// unknown token, returns false and says which in error.
bool parse_key_script(std::string_view script, std::vector<KeyStep>& steps,
                      std::string& error);

}  // namespace host
