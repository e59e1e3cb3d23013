// The host keyboard as PC-98 keys: named keys, control codes, typed text.
#include "host/key_map.h"

#include <cstring>

#include "host/screen_dump.h"
#include "pc98/bios.h"
#include "pc98/charset.h"
#include "pc98/utf8.h"

namespace host {
namespace {

// The symbols that the PC-98 keyboard gives only with SHIFT held.
constexpr const char kShiftedSymbols[] = "!\"#$%&'()=~|`{+*}<>?";

// The caller passes 20h-7Eh only. SHIFT is marked for capitals and for the symbols listed above:
// 'A' and '!' get it, 'a' and '1' do not. The test for 0 matters because strchr also finds the
// string's closing NUL, which would make a zero byte count as shifted.
Pc98Key printable_key(uint8_t c) {
  const bool upper = c >= 'A' && c <= 'Z';
  const bool shifted = c != 0 && std::strchr(kShiftedSymbols, c) != nullptr;
  return Pc98Key{pc98::key_code_for_char(c), upper || shifted ? pc98::kShiftShift : uint8_t{0}};
}

uint8_t held(bool shift, bool ctrl) {
  return static_cast<uint8_t>((shift ? pc98::kShiftShift : 0) | (ctrl ? pc98::kShiftCtrl : 0));
}

// The Shift-JIS bytes of one non-ASCII character: a half-width kana byte or
// a lead byte with its trail byte; empty when it has none.
std::string sjis_of(std::string_view utf8) {
  // The result counts only in two forms: one byte in A1h-DFh, or two bytes of which the first is a
  // lead byte. A non-ASCII character that converts to a plain ASCII byte or to anything else gives
  // an empty string, and map_text then types nothing for it.
  const std::string sjis = pc98::utf8_to_sjis(std::string(utf8));
  if (sjis.size() == 1) {
    const auto b = static_cast<uint8_t>(sjis[0]);
    if (b >= 0xA1 && b <= 0xDF) return sjis;
  } else if (sjis.size() == 2 && pc98::sjis_is_lead(static_cast<uint8_t>(sjis[0]))) {
    return sjis;
  }
  return {};
}

}  // namespace

// Every named key but F11 and F12 has a code, so callers that pass a fixed key such as kEnter may
// dereference the result unchecked.
std::optional<Pc98Key> map_named_key(NamedKey key, bool shift, bool ctrl) {
  namespace k = pc98::key;
  uint16_t code = 0;
  switch (key) {
    case NamedKey::kUp: code = k::kUp; break;
    case NamedKey::kDown: code = k::kDown; break;
    case NamedKey::kLeft: code = k::kLeft; break;
    case NamedKey::kRight: code = k::kRight; break;
    case NamedKey::kHome: code = k::kHome; break;
    case NamedKey::kEnd: code = k::kHelp; break;
    // The ROLL keys are named for the way the text moves, so the pair is crossed: Page Up is ROLL
    // DOWN and Page Down is ROLL UP.
    case NamedKey::kPageUp: code = k::kRollDown; break;
    case NamedKey::kPageDown: code = k::kRollUp; break;
    case NamedKey::kInsert: code = k::kIns; break;
    case NamedKey::kDel: code = k::kDel; break;
    case NamedKey::kBackspace: code = k::kBackspace; break;
    case NamedKey::kTab: code = k::kTab; break;
    case NamedKey::kEnter: code = k::kReturn; break;
    case NamedKey::kEscape: code = k::kEsc; break;
    case NamedKey::kF1: code = k::kHelp; break;
    case NamedKey::kF11:
    case NamedKey::kF12:
      return std::nullopt;
    // This branch relies on kF1 to kF10 standing in sequence in NamedKey. A key added to the enum
    // without its own case would land here and get a code computed from its position.
    default: {
      // F2-F10 are the PC-98's f.2-f.10 (scan codes 63h-6Bh).
      const int n = static_cast<int>(key) - static_cast<int>(NamedKey::kF1);
      // The scan code goes in the high byte and the character byte stays 0. F2 has n = 1 and gives
      // 6300h; F10 has n = 9 and gives 6B00h.
      code = static_cast<uint16_t>((0x62 + n) << 8);
      break;
    }
  }
  return Pc98Key{code, held(shift, ctrl)};
}

// Either case of a letter gives the same control code, as the mask keeps the low five bits: 'C'
// (43h) and 'c' (63h) both become 03h, and '[' (5Bh) becomes 1Bh. The test for 0 keeps strchr from
// matching the NUL that ends its list.
std::optional<Pc98Key> map_ctrl_char(char c) {
  const auto u = static_cast<uint8_t>(c);
  const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  if (!letter && (u == 0 || std::strchr("@[\\]^_", u) == nullptr)) return std::nullopt;
  const auto control = static_cast<uint8_t>(u & 0x1F);
  return Pc98Key{pc98::key_code_for_char(control), pc98::kShiftCtrl};
}

std::vector<Pc98Key> map_terminal_char(char32_t ch) {
  // These codes are taken before the general control-code rule, so Return arrives as the RETURN
  // key without CTRL rather than as CTRL+M, and likewise for Tab, Backspace and Escape.
  switch (ch) {
    case 0x08:
    case 0x7F:
      return {*map_named_key(NamedKey::kBackspace)};
    case 0x09:
      return {*map_named_key(NamedKey::kTab)};
    case 0x0A:
    case 0x0D:
      return {*map_named_key(NamedKey::kEnter)};
    case 0x1B:
      return {*map_named_key(NamedKey::kEscape)};
    default:
      break;
  }
  if (ch < 0x20) {
    // CTRL with the key whose character is ch + 40h (A-Z, @ [ \ ] ^ _).
    return {*map_ctrl_char(static_cast<char>(ch | 0x40))};
  }
  if (!pc98::is_unicode_scalar(ch)) return {};
  std::string utf8;
  pc98::utf8_append(utf8, ch);
  return map_text(utf8);
}

// Decodes one character at a time; utf8_next moves at forward, so start and at bracket the bytes
// of the current character for sjis_of. U+3042, for example, becomes 82h A0h and so two keys.
std::vector<Pc98Key> map_text(std::string_view utf8) {
  std::vector<Pc98Key> keys;
  size_t at = 0;
  while (at < utf8.size()) {
    const size_t start = at;
    const char32_t ch = pc98::utf8_next(utf8, at);
    if (ch == pc98::kBadUtf8) continue;  // a stray byte is not a character
    if (ch < 0x80) {
      // Control characters inside text give no key here; a line end in the text is dropped, not
      // typed as RETURN.
      if (ch >= 0x20 && ch <= 0x7E) keys.push_back(printable_key(static_cast<uint8_t>(ch)));
    } else {
      // Each Shift-JIS byte arrives as a key whose code is the byte alone:
      // a trail byte such as 52h is not the R key.
      for (unsigned char b : sjis_of(utf8.substr(start, at - start))) keys.push_back(Pc98Key{b, 0});
    }
  }
  return keys;
}

namespace {
// One body serves both a plain deque and a KeyScript, which share empty, front and pop_front.
// Dumps are taken until a key turns up, so "text:a RET" writes the file and types RETURN in one
// call. Dumps at the end of a script are still taken, though the call returns false.
template <class Steps>
bool type_next_scripted_key(Steps& steps) {
  while (!steps.empty()) {
    // The step is copied because pop_front destroys the element that front refers to.
    const KeyStep step = steps.front();
    steps.pop_front();
    switch (step.kind) {
      case KeyStep::Kind::kScreenText:
      case KeyStep::Kind::kScreenPng:
        take_screen_dump(step.kind, step.path);
        break;
      case KeyStep::Kind::kKey:
        pc98::keyboard_push(step.code, step.shift);
        return true;
    }
  }
  return false;
}
}  // namespace

bool type_scripted_key(std::deque<KeyStep>& steps) { return type_next_scripted_key(steps); }
bool type_scripted_key(KeyScript& steps) { return type_next_scripted_key(steps); }

// This text is written by hand, apart from the tables above, so a changed case in map_named_key
// needs its row changed here too.
std::string key_mapping_text() {
  return
      "Keys (terminal and window):\n"
      "  Up Down Left Right    the PC-98 cursor keys (with Shift or Ctrl held too)\n"
      "  Return, keypad Enter  RETURN\n"
      "  Escape                ESC\n"
      "  Backspace             BS\n"
      "  Tab                   TAB\n"
      "  Insert, Delete        INS, DEL\n"
      "  Home                  HOME/CLR\n"
      "  F1, End               HELP\n"
      "  F2-F10                f.2-f.10\n"
      "  Page Down, Page Up    ROLL UP, ROLL DOWN\n"
      "  Ctrl+letter           the letter with CTRL held (Ctrl+A, Ctrl+D, Ctrl+F,\n"
      "                        Ctrl+S, Ctrl+Y edit a line), also Ctrl+@ [ \\ ] ^ _\n"
      "                        (in the terminal Ctrl+C, Ctrl+Z and Ctrl+\\ are signals)\n"
      "  Alt+key (terminal)    nothing: the PC-98 has no such key (never Escape)\n"
      "  any other character   typed as text: UTF-8 reaches the program as\n"
      "                        Shift-JIS, one key a byte\n"
      "  F11, Alt+Enter        (window) full screen and back\n"
      "  Ctrl+Shift+C          (window) copy the screen's text to the clipboard\n"
      "  F12, Print Screen     (window) save the screen as rukosa-NNN.png in the\n"
      "                        current directory, or the one --screenshot-dir names\n"
      "  Ctrl+C (terminal), closing the window\n"
      "                        end the program at once (exit status 130)\n"
      "  Ctrl+Z (terminal)     a signal: suspends the program, the terminal as it\n"
      "                        was; fg brings it back as it was left\n"
      "  Ctrl+\\ (terminal)     a signal: quits at once (exit status 131)\n";
}

}  // namespace host
