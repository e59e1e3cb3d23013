// Terminal input as PC-98 keys: a small state machine over the escape
// sequences terminals send (ECMA-48 CSI and SS3 forms with the xterm
// modifier parameter, VT220 "n ~" keys, rxvt's and the Linux console's own
// forms, kitty's and fixterms' CSI u, xterm's modifyOtherKeys) and over
// UTF-8 text.
#include "host/tty/terminal_input.h"

#include <algorithm>
#include <cstdlib>

#include "pc98/utf8.h"

namespace host {
namespace {

// Longest parameter string kept; a longer sequence is consumed and ignored.
constexpr size_t kMaxParams = 64;
constexpr size_t kMaxReplyText = 4096;

// A CSI sequence's parameters: fields split by ';', each of sub-parameters
// split by ':' (kitty: code:shifted:base ; modifiers:event). -1 is empty.
using Fields = std::vector<std::vector<int>>;
Fields fields_of(std::string_view params) {
  Fields out(1);
  int value = -1;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 1000000) value = 1000000;
    } else if (c == ':' || c == ';') {
      out.back().push_back(value);
      value = -1;
      if (c == ';') out.emplace_back();
    }
  }
  out.back().push_back(value);
  return out;
}
// All the numbers of a reply, in order (';' and ':' alike).
std::vector<int> numbers_of(std::string_view params) {
  std::vector<int> out;
  for (const std::vector<int>& f : fields_of(params)) out.insert(out.end(), f.begin(), f.end());
  return out;
}

// The control strings' introducers after ESC: OSC, DCS, PM, SOS, APC.
bool is_string_final(uint8_t b) { return b == ']' || b == 'P' || b == '^' || b == 'X' || b == '_'; }
// Their 8-bit forms (9Dh, 90h, 9Eh, 98h, 9Fh) as the 7-bit final; 0 for any other byte.
char string_introducer(uint8_t b) {
  switch (b) {
    case 0x9D: return ']';
    case 0x90: return 'P';
    case 0x9E: return '^';
    case 0x98: return 'X';
    case 0x9F: return '_';
    default: return 0;
  }
}

int field(const Fields& f, size_t i, size_t sub, int empty) {
  return i < f.size() && sub < f[i].size() && f[i][sub] >= 0 ? f[i][sub] : empty;
}

// kitty's event type (the modifier field's second part): 3 is a release.
constexpr int kEventRelease = 3;

// The bracketed paste's start and end: ESC [ 200 ~ and ESC [ 201 ~.
constexpr int kPasteStart = 200, kPasteEnd = 201;

// The xterm modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8).
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4, kModMeta = 8;
int modifier_bits(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

TerminalInput key_input(const Pc98Key& k) {
  TerminalInput in;
  in.kind = TerminalInput::Kind::kKey;
  in.key = k;
  return in;
}

// The VT220 "ESC [ n ~" keys.
bool tilde_key(int n, NamedKey& k) {
  switch (n) {
    case 1: case 7: k = NamedKey::kHome; return true;
    case 2: k = NamedKey::kInsert; return true;
    case 3: k = NamedKey::kDel; return true;
    case 4: case 8: k = NamedKey::kEnd; return true;
    case 5: k = NamedKey::kPageUp; return true;
    case 6: k = NamedKey::kPageDown; return true;
    case 11: k = NamedKey::kF1; return true;
    case 12: k = NamedKey::kF2; return true;
    case 13: k = NamedKey::kF3; return true;
    case 14: k = NamedKey::kF4; return true;
    case 15: k = NamedKey::kF5; return true;
    case 17: k = NamedKey::kF6; return true;
    case 18: k = NamedKey::kF7; return true;
    case 19: k = NamedKey::kF8; return true;
    case 20: k = NamedKey::kF9; return true;
    case 21: k = NamedKey::kF10; return true;
    case 23: k = NamedKey::kF11; return true;
    case 24: k = NamedKey::kF12; return true;
    default: return false;
  }
}

// A final byte shared by the CSI and SS3 forms: cursor keys, Home, End, F1-F4.
bool letter_key(uint8_t final_byte, NamedKey& k) {
  switch (final_byte) {
    case 'A': k = NamedKey::kUp; return true;
    case 'B': k = NamedKey::kDown; return true;
    case 'C': k = NamedKey::kRight; return true;
    case 'D': k = NamedKey::kLeft; return true;
    case 'H': k = NamedKey::kHome; return true;
    case 'F': k = NamedKey::kEnd; return true;
    case 'P': k = NamedKey::kF1; return true;
    case 'Q': k = NamedKey::kF2; return true;
    case 'R': k = NamedKey::kF3; return true;
    case 'S': k = NamedKey::kF4; return true;
    default: return false;
  }
}

// rxvt's cursor keys with Shift (ESC [ a-d) and Ctrl (ESC O a-d).
bool rxvt_cursor(uint8_t final_byte, NamedKey& k) {
  switch (final_byte) {
    case 'a': k = NamedKey::kUp; return true;
    case 'b': k = NamedKey::kDown; return true;
    case 'c': k = NamedKey::kRight; return true;
    case 'd': k = NamedKey::kLeft; return true;
    default: return false;
  }
}

// kitty's keypad keys (private-use code points 57399-57427): the character
// they type, or the named key (Num Lock off).
bool keypad_code(int code, char& ch, NamedKey& k) {
  ch = 0;
  if (code >= 57399 && code <= 57408) {
    ch = static_cast<char>('0' + (code - 57399));
    return true;
  }
  switch (code) {
    case 57409: ch = '.'; return true;
    case 57410: ch = '/'; return true;
    case 57411: ch = '*'; return true;
    case 57412: ch = '-'; return true;
    case 57413: ch = '+'; return true;
    case 57414: k = NamedKey::kEnter; return true;
    case 57415: ch = '='; return true;
    case 57416: ch = ','; return true;
    case 57417: k = NamedKey::kLeft; return true;
    case 57418: k = NamedKey::kRight; return true;
    case 57419: k = NamedKey::kUp; return true;
    case 57420: k = NamedKey::kDown; return true;
    case 57421: k = NamedKey::kPageUp; return true;
    case 57422: k = NamedKey::kPageDown; return true;
    case 57423: k = NamedKey::kHome; return true;
    case 57424: k = NamedKey::kEnd; return true;
    case 57425: k = NamedKey::kInsert; return true;
    case 57426: k = NamedKey::kDel; return true;
    default: return false;
  }
}

}  // namespace

TerminalKeyDecoder::TerminalKeyDecoder(std::map<std::string, NamedSequence> extra)
    : extra_(std::move(extra)) {}

void TerminalKeyDecoder::reset() {
  state_ = State::kGround;
  alt_ = false;
  seq_.clear();
  params_.clear();
  text_.clear();
  string_kind_ = 0;
  string_utf8_left_ = 0;
  string_c2_ = false;
  utf8_left_ = 0;
  mouse_left_ = 0;
}

void TerminalKeyDecoder::key(NamedKey k, int modifier, std::vector<TerminalInput>& out) {
  const int bits = modifier_bits(modifier);
  if (paste_) return;  // a paste is text only
  if (alt_ || (bits & (kModAlt | kModMeta)) != 0) return;  // Alt+key: no PC-98 key
  if (const auto pk = map_named_key(k, (bits & kModShift) != 0, (bits & kModCtrl) != 0))
    out.push_back(key_input(*pk));
}

// A key given by its character code (CSI u, modifyOtherKeys): the keys with
// a control character as named keys with their modifiers, kitty's keypad,
// Ctrl+letter, other characters as text. shifted: kitty's shifted form of
// the key, when the terminal reports it.
void TerminalKeyDecoder::character_key(int code, int modifier, int shifted,
                                       std::vector<TerminalInput>& out) {
  const int bits = modifier_bits(modifier);
  if (paste_ || alt_ || (bits & (kModAlt | kModMeta)) != 0 || code < 0) return;
  switch (code) {
    case 0x0D: key(NamedKey::kEnter, modifier, out); return;
    case 0x09: key(NamedKey::kTab, modifier, out); return;
    case 0x1B: key(NamedKey::kEscape, modifier, out); return;
    case 0x08:
    case 0x7F: key(NamedKey::kBackspace, modifier, out); return;
    default: break;
  }
  char ch = 0;
  NamedKey k{};
  if (keypad_code(code, ch, k)) {
    if (ch == 0) {
      key(k, modifier, out);
    } else {
      for (const Pc98Key& pk : map_text(std::string(1, ch))) out.push_back(key_input(pk));
    }
    return;
  }
  // Other private-use codes are kitty's keys without a character (the
  // modifier keys themselves, Caps Lock, F13 and up, media keys).
  if (code >= 0xE000 && code <= 0xF8FF) return;
  if ((bits & kModShift) != 0) {
    if (shifted > 0) code = shifted;
    else if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  }
  if ((bits & kModCtrl) != 0 && code < 0x80) {
    if (const auto pk = map_ctrl_char(static_cast<char>(code))) out.push_back(key_input(*pk));
    return;
  }
  for (const Pc98Key& pk : map_terminal_char(static_cast<char32_t>(code))) out.push_back(key_input(pk));
}

// Windows Terminal's win32-input-mode (sent where a program, or a console
// layer between, asked for it, and seen over ssh when one left it on):
// ESC [ Vk ; Sc ; Uc ; Kd ; Cs ; Rc _ with the virtual key, the scan code,
// the character, 1 for a press, the control keys' state and the repeat count.
void TerminalKeyDecoder::win32_key(const std::vector<std::vector<int>>& f,
                                   std::vector<TerminalInput>& out) {
  const int vk = field(f, 0, 0, 0);
  const int ch = field(f, 2, 0, 0);
  const int state = field(f, 4, 0, 0);
  const int repeat = std::min(field(f, 5, 0, 1), 16);
  if (field(f, 3, 0, 0) != 1) return;  // a release
  constexpr int kRightAlt = 0x01, kLeftAlt = 0x02, kRightCtrl = 0x04, kLeftCtrl = 0x08, kShift = 0x10;
  const bool ctrl = (state & (kLeftCtrl | kRightCtrl)) != 0;
  const bool alt = (state & (kLeftAlt | kRightAlt)) != 0;
  // AltGr is Right Alt with Left Ctrl: a character of the layout, no Alt.
  const bool alt_gr = (state & kRightAlt) != 0 && (state & kLeftCtrl) != 0;
  const int modifier = 1 + ((state & kShift) != 0 ? kModShift : 0) + (ctrl && !alt_gr ? kModCtrl : 0) +
                       (alt && !alt_gr ? kModAlt : 0);
  NamedKey k{};
  bool named = true;
  switch (vk) {
    case 0x08: k = NamedKey::kBackspace; break;
    case 0x09: k = NamedKey::kTab; break;
    case 0x0D: k = NamedKey::kEnter; break;
    case 0x1B: k = NamedKey::kEscape; break;
    case 0x21: k = NamedKey::kPageUp; break;
    case 0x22: k = NamedKey::kPageDown; break;
    case 0x23: k = NamedKey::kEnd; break;
    case 0x24: k = NamedKey::kHome; break;
    case 0x25: k = NamedKey::kLeft; break;
    case 0x26: k = NamedKey::kUp; break;
    case 0x27: k = NamedKey::kRight; break;
    case 0x28: k = NamedKey::kDown; break;
    case 0x2D: k = NamedKey::kInsert; break;
    case 0x2E: k = NamedKey::kDel; break;
    default:
      named = vk >= 0x70 && vk <= 0x7B;  // F1-F12
      if (named) k = static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (vk - 0x70));
      break;
  }
  for (int n = 0; n < repeat; ++n) {
    if (named) {
      key(k, modifier, out);
    } else if (ch > 0 && ch < 0x20) {
      if (!alt || alt_gr) control_char(static_cast<uint8_t>(ch), out);  // Ctrl+letter
    } else if (ch > 0) {
      // The character the layout gave (Shift and AltGr already in it).
      character_key(ch, alt && !alt_gr ? 1 + kModAlt : 1, -1, out);
    }
    // No character and no named key: Shift, Ctrl, Alt, Caps Lock alone.
  }
}

// A control character typed (or pasted), CR LF taken as one line end.
void TerminalKeyDecoder::control_char(uint8_t b, std::vector<TerminalInput>& out) {
  if (paste_) {
    // A paste's line ends and tabs; its other control codes are no keys.
    if (b == '\r' || b == '\n') out.push_back(key_input(*map_named_key(NamedKey::kEnter)));
    else if (b == '\t') out.push_back(key_input(*map_named_key(NamedKey::kTab)));
  } else {
    for (const Pc98Key& pk : map_terminal_char(b)) out.push_back(key_input(pk));
  }
  after_cr_ = b == '\r';
}

bool TerminalKeyDecoder::finish_known(std::vector<TerminalInput>& out) {
  const auto it = extra_.find(seq_);
  if (it == extra_.end()) return false;
  if (!alt_ && !paste_)
    if (const auto pk = map_named_key(it->second.key, it->second.shift, it->second.ctrl))
      out.push_back(key_input(*pk));
  return true;
}

void TerminalKeyDecoder::finish_csi(uint8_t final_byte, std::vector<TerminalInput>& out) {
  if (!paste_ && finish_known(out)) return;
  if (params_.size() > kMaxParams) return;  // too long to be a key
  const char marker = params_.empty() ? 0 : params_[0];
  if (marker == '?' || marker == '>' || marker == '<' || marker == '=') {
    if (marker == '?' && final_byte == 'c') {
      TerminalInput in;
      in.kind = TerminalInput::Kind::kDeviceAttributes;
      in.numbers = numbers_of(std::string_view(params_).substr(1));
      out.push_back(in);
    }
    return;  // other replies and private forms are not keys
  }
  // Intermediate bytes (20h-2Fh) mark forms that are not keys, but for
  // rxvt's Shift+key "n $".
  const bool rxvt_shift = final_byte == '$';
  for (char c : params_)
    if ((c < '0' || c > '?') && !(rxvt_shift && c == '$')) return;
  const std::string_view digits =
      rxvt_shift ? std::string_view(params_).substr(0, params_.size() - 1) : params_;
  const std::vector<int> n = numbers_of(digits);
  const Fields f = fields_of(digits);
  const int first = field(f, 0, 0, -1);
  const int modifier = field(f, 1, 0, 1);
  if (final_byte == '~' && (first == kPasteStart || first == kPasteEnd) && f.size() == 1) {
    paste_ = first == kPasteStart;
    return;
  }
  // A key's release (kitty's event types) gives nothing: it was typed
  // when pressed. A repeat is typed again.
  if (field(f, 1, 1, 1) == kEventRelease) return;
  NamedKey k{};
  if (rxvt_shift) {
    if (tilde_key(first, k)) key(k, 2, out);
    return;
  }
  switch (final_byte) {
    case '~':
      if (first == 27 && f.size() >= 3) {
        // xterm's modifyOtherKeys: ESC [ 27 ; modifier ; character ~
        character_key(field(f, 2, 0, -1), modifier, -1, out);
        return;
      }
      if (tilde_key(first, k)) key(k, modifier, out);
      return;
    case '^':  // rxvt: Ctrl held
    case '@':  // rxvt: Ctrl and Shift held
      if (tilde_key(first, k)) key(k, final_byte == '^' ? 5 : 6, out);
      return;
    case 'u':
      // The "CSI code[:shifted[:base]] ; modifier[:event] u" form of kitty
      // and fixterms (and xterm's modifyOtherKeys with formatOtherKeys).
      character_key(first, modifier, field(f, 0, 1, -1), out);
      return;
    case 'Z':
      key(NamedKey::kTab, 2, out);  // back tab: Shift+Tab
      return;
    case 'I':
      // mintty's Tab with Ctrl held: ESC [ 1 ; 5 I. Without a modifier it
      // is a focus report.
      if (f.size() > 1) key(NamedKey::kTab, modifier, out);
      return;
    case '_':
      win32_key(f, out);
      return;
    case 'R':
      // A cursor position report; at row 1 it cannot be told from a
      // modified F3, so the program never asks for one there.
      if (n.size() == 2 && first > 1 && n[1] >= 1) {
        TerminalInput in;
        in.kind = TerminalInput::Kind::kCursorReport;
        in.numbers = n;
        out.push_back(in);
        return;
      }
      break;
    default:
      break;
  }
  if (letter_key(final_byte, k)) {
    key(k, modifier, out);
  } else if (rxvt_cursor(final_byte, k)) {
    key(k, 2, out);
  }
  // Anything else (focus reports, keypad 5, unknown keys) gives nothing.
}

void TerminalKeyDecoder::finish_ss3(uint8_t final_byte, std::vector<TerminalInput>& out) {
  if (finish_known(out) || paste_) return;
  const std::vector<int> n = numbers_of(params_);
  const int modifier = n.back() > 0 ? n.back() : 1;
  NamedKey k{};
  if (letter_key(final_byte, k)) {
    key(k, modifier, out);
    return;
  }
  if (rxvt_cursor(final_byte, k)) {
    key(k, 5, out);
    return;
  }
  if (alt_ || (modifier_bits(modifier) & (kModAlt | kModMeta)) != 0) return;
  // The keypad in application mode: Enter, the digits and operators.
  char ch = 0;
  if (final_byte == 'M') {
    key(NamedKey::kEnter, modifier, out);
    return;
  }
  if (final_byte >= 'p' && final_byte <= 'y') ch = static_cast<char>('0' + (final_byte - 'p'));
  if (final_byte == 'j') ch = '*';
  if (final_byte == 'k') ch = '+';
  if (final_byte == 'l') ch = ',';
  if (final_byte == 'm') ch = '-';
  if (final_byte == 'n') ch = '.';
  if (final_byte == 'o') ch = '/';
  if (final_byte == 'X') ch = '=';
  if (ch != 0)
    for (const Pc98Key& pk : map_text(std::string(1, ch))) out.push_back(key_input(pk));
}

void TerminalKeyDecoder::byte(uint8_t b, std::vector<TerminalInput>& out) {
  // A LF right after a CR is the rest of the same line end (a terminal in
  // newline mode, a pasted text's CR LF).
  const bool line_end_rest = b == '\n' && after_cr_ && state_ == State::kGround;
  after_cr_ = false;
  if (line_end_rest) return;
  switch (state_) {
    case State::kGround:
      if (b == 0x1B) {
        state_ = State::kEsc;
        seq_.assign(1, '\x1b');
      } else if (b < 0x20 || b == 0x7F) {
        control_char(b, out);
      } else if (b < 0x80) {
        for (const Pc98Key& pk : map_terminal_char(b)) out.push_back(key_input(pk));
      } else if (b == 0x9B || b == 0x8F) {
        // The 8-bit forms of CSI and SS3 (no UTF-8 character starts with
        // these bytes).
        start_c1(b);
      } else if (const char kind = string_introducer(b)) {
        // The 8-bit forms of the control strings; a byte of 80h-BFh here is
        // no part of a UTF-8 character, which are read whole below.
        start_string(static_cast<uint8_t>(kind));
      } else if (b >= 0xC2 && b <= 0xF4) {
        state_ = State::kUtf8;
        seq_.assign(1, static_cast<char>(b));
        utf8_left_ = pc98::utf8_length_of(b) - 1;
      }
      // Other bytes cannot start a character: dropped.
      return;

    case State::kMouse:
      // An X10 mouse report's button and position bytes after ESC [ M
      // (a character of two bytes each where the terminal sends them in
      // UTF-8): consumed, no key.
      if (utf8_left_ > 0) {
        --utf8_left_;
      } else {
        if (pc98::utf8_length_of(b) == 2) utf8_left_ = 1;
        --mouse_left_;
      }
      if (mouse_left_ == 0 && utf8_left_ == 0) reset();
      return;

    case State::kEscEsc:
      // Escape, then a sequence: the sequence with Alt held. Escape, then
      // anything else: the first Escape was a key of its own.
      if (b == '[' || b == 'O') {
        alt_ = true;
        state_ = State::kEsc;
      } else {
        if (!paste_) out.push_back(key_input(*map_named_key(NamedKey::kEscape)));  // a paste types no Escape
        state_ = State::kEsc;
        seq_.assign(1, '\x1b');
      }
      [[fallthrough]];
    case State::kEsc:
      if (b == 0x1B) {
        state_ = State::kEscEsc;
        seq_.assign(1, '\x1b');
        return;
      }
      seq_ += static_cast<char>(b);
      if (b == '[') {
        state_ = State::kCsi;
        params_.clear();
      } else if (b == 'O') {
        state_ = State::kSs3;
        params_.clear();
      } else if (is_string_final(b) && extra_.find(seq_) == extra_.end()) {
        start_string(b);  // OSC, DCS, PM, SOS, APC: a reply of the terminal's
      } else if (b >= 0xC2 && b <= 0xF4) {
        // Alt with a UTF-8 character: the character is consumed too.
        alt_ = true;
        state_ = State::kUtf8;
        utf8_left_ = pc98::utf8_length_of(b) - 1;
      } else {
        // A two-byte sequence the terminal's description names, or Alt+key
        // (no PC-98 key).
        if (!paste_) finish_known(out);
        reset();
      }
      return;

    case State::kCsi:
      seq_ += static_cast<char>(b);
      if (params_.empty() && b == '[' && seq_.size() == 3) {
        state_ = State::kLinuxFkey;
        return;
      }
      if (b >= 0x20 && b <= 0x3F) {
        if (params_.size() <= kMaxParams) params_ += static_cast<char>(b);
        // rxvt ends its Shift+key form with "$", which is otherwise an
        // intermediate byte; a private marker makes it a reply's.
        if (b == '$' && !params_.empty() && params_[0] >= '0' && params_[0] <= '9' &&
            params_.find_first_not_of("0123456789;$") == std::string::npos) {
          finish_csi('$', out);
          reset();
        }
        return;
      }
      if (b == 'M' && params_.empty() && extra_.find(seq_) == extra_.end()) {
        // An X10 mouse report: three bytes follow, whatever they are.
        reset();
        state_ = State::kMouse;
        mouse_left_ = 3;
        return;
      }
      if (b >= 0x40 && b <= 0x7E) {
        finish_csi(b, out);
        reset();
        return;
      }
      // A control byte breaks the sequence: it is dropped, the byte is read anew.
      reset();
      byte(b, out);
      return;

    case State::kLinuxFkey:
      // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
      if (b == 0x1B) {
        reset();
        byte(b, out);
        return;
      }
      seq_ += static_cast<char>(b);
      if (!paste_ && !finish_known(out) && b >= 'A' && b <= 'E')
        key(static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (b - 'A')), 1, out);
      reset();
      return;

    case State::kSs3:
      seq_ += static_cast<char>(b);
      if ((b >= '0' && b <= '9') || b == ';') {
        if (params_.size() <= kMaxParams) params_ += static_cast<char>(b);
        return;
      }
      if (b >= 0x40 && b <= 0x7E) {
        finish_ss3(b, out);
        reset();
        return;
      }
      reset();  // Alt+O followed by something else
      byte(b, out);
      return;

    case State::kString:
      string_byte(b, out);
      return;

    case State::kStringEsc:
      if (b == '\\') {
        end_string(out);
        return;
      }
      // Not a string terminator: the string was broken off; read anew.
      reset();
      state_ = State::kEsc;
      seq_.assign(1, '\x1b');
      byte(b, out);
      return;

    case State::kUtf8:
      if (b < 0x80 || b > 0xBF) {
        reset();
        byte(b, out);  // a broken character: the new byte is read anew
        return;
      }
      seq_ += static_cast<char>(b);
      if (--utf8_left_ == 0) {
        if (!alt_ && (seq_ == "\xc2\x9b" || seq_ == "\xc2\x8f")) {
          start_c1(static_cast<uint8_t>(seq_[1]));  // U+009B CSI, U+008F SS3
          return;
        }
        if (const char kind = seq_.size() == 2 && seq_[0] == '\xc2' ? string_introducer(static_cast<uint8_t>(seq_[1])) : 0) {
          start_string(static_cast<uint8_t>(kind));  // U+009D OSC and the others, in UTF-8
          return;
        }
        if (!alt_)
          for (const Pc98Key& pk : map_text(seq_)) out.push_back(key_input(pk));
        reset();
      }
      return;
  }
}

void TerminalKeyDecoder::feed(std::string_view bytes, std::vector<TerminalInput>& out) {
  for (char c : bytes) byte(static_cast<uint8_t>(c), out);
}

void TerminalKeyDecoder::start_c1(uint8_t b) {
  reset();
  seq_ = b == 0x9B ? "\x1b[" : "\x1bO";  // as the 7-bit form, for the terminal's own keys
  state_ = b == 0x9B ? State::kCsi : State::kSs3;
}

void TerminalKeyDecoder::start_string(uint8_t introducer) {
  const bool alt = alt_;
  reset();
  alt_ = alt;
  state_ = State::kString;
  string_kind_ = static_cast<char>(introducer);
}

// A byte inside a control string: BEL or ST ends it; ESC may begin ST.
// Its contents may be UTF-8 (a window title, a directory name), whose
// continuation bytes include 9Ch, so 9Ch is ST only outside a character.
void TerminalKeyDecoder::string_byte(uint8_t b, std::vector<TerminalInput>& out) {
  const bool after_c2 = string_c2_;
  string_c2_ = false;
  if (b == 0x07) {
    end_string(out);
    return;
  }
  if (b == 0x1B) {
    state_ = State::kStringEsc;
    return;
  }
  if (b >= 0x80 && b <= 0xBF && string_utf8_left_ > 0) {
    --string_utf8_left_;
    if (after_c2 && b == 0x9C) {
      if (!text_.empty() && text_.back() == '\xc2') text_.pop_back();  // its C2h
      end_string(out);  // U+009C
      return;
    }
  } else if (b == 0x9C) {
    end_string(out);
    return;
  } else if (b >= 0xC2 && b <= 0xF4) {
    string_utf8_left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    string_c2_ = b == 0xC2;
  } else {
    string_utf8_left_ = 0;
  }
  if (text_.size() < kMaxReplyText) text_ += static_cast<char>(b);
}

// The end of a control string: kitty's graphics replies (APC G ...) are
// reported; every other string is consumed without a trace.
void TerminalKeyDecoder::end_string(std::vector<TerminalInput>& out) {
  if (string_kind_ == '_' && !text_.empty() && text_[0] == 'G') {
    TerminalInput in;
    in.kind = TerminalInput::Kind::kGraphicsReply;
    in.text = text_.substr(1);
    out.push_back(in);
  }
  reset();
}

void TerminalKeyDecoder::finish_pending(std::vector<TerminalInput>& out) {
  const Pc98Key escape = *map_named_key(NamedKey::kEscape);
  if (paste_) {
    // An Escape in a paste is no key.
  } else if (state_ == State::kEsc) {
    out.push_back(key_input(escape));
  } else if (state_ == State::kEscEsc) {
    out.push_back(key_input(escape));
    out.push_back(key_input(escape));
  }
  // ESC [ or ESC O alone is Alt+[ or Alt+O; anything else unfinished is
  // dropped.
  reset();
}

std::vector<Pc98Key> keys_of(const std::vector<TerminalInput>& inputs) {
  std::vector<Pc98Key> keys;
  for (const TerminalInput& in : inputs)
    if (in.kind == TerminalInput::Kind::kKey) keys.push_back(in.key);
  return keys;
}

}  // namespace host
