// The keys of the host's keyboard as the PC-98 keyboard gives them, shared by
// the terminal, the window and the browser, and the text that tells a person.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/key_script.h"

namespace host {

// One PC-98 key: its code (scan code high, character low) and the shift
// state held while it is typed (pc98 shift-state bits).
struct Pc98Key {
  uint16_t code = 0;
  uint8_t shift = 0;
  bool operator==(const Pc98Key&) const = default;
};

// Keys without a character, named alike by every front end.
enum class NamedKey {
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDel,
  kBackspace, kTab, kEnter, kEscape,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};

// A named key with SHIFT and CTRL held or not; nothing when the PC-98 has
// no key for it.
std::optional<Pc98Key> map_named_key(NamedKey key, bool shift = false, bool ctrl = false);

// A character as a terminal delivers it: control codes 00h-1Fh and 7Fh are
// the keys that send them (Return, Tab, Backspace, Escape, CTRL+letter);
// anything else is text.
std::vector<Pc98Key> map_terminal_char(char32_t ch);

// Text typed, in UTF-8: printable ASCII as its key (SHIFT held for capitals
// and shifted symbols), anything else as the Shift-JIS bytes of each
// character, one key a byte. Characters without a Shift-JIS form are dropped.
std::vector<Pc98Key> map_text(std::string_view utf8);

// A key pressed with CTRL held whose character is c (a letter or one of
// @ [ \ ] ^ _): the control code with the key's scan code; nothing otherwise.
std::optional<Pc98Key> map_ctrl_char(char c);

// A key script typed before the person's own keys (--keys with tty or
// window): takes the screen dumps due at this wait, then types the next
// scripted key. True when it typed one; false when the script is used up.
bool type_scripted_key(std::deque<KeyStep>& steps);
bool type_scripted_key(KeyScript& steps);

// How each host key reaches the program, for --help and the README.
std::string key_mapping_text();

}  // namespace host
