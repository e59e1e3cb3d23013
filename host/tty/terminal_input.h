// The bytes a terminal sends, read as PC-98 keys: both cursor-key forms,
// the VT220, xterm, rxvt and Linux-console forms of the editing and function
// keys, modifiers, Alt+key, the CSI u and modifyOtherKeys forms, 8-bit CSI,
// UTF-8 text, pastes, mouse reports, and the terminal's own replies.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/key_map.h"

namespace host {

// What one complete input sequence was.
struct TerminalInput {
  enum class Kind {
    kKey,                // a PC-98 key (key)
    kCursorReport,      // ESC [ row ; column R (numbers: row, column)
    kDeviceAttributes,  // ESC [ ? n ; n ... c (numbers: the attributes)
    kGraphicsReply,     // ESC _ G ... ESC \ (text: what lies between G and ESC \)
  };
  Kind kind = Kind::kKey;
  Pc98Key key;
  std::vector<int> numbers;
  std::string text;
  bool operator==(const TerminalInput&) const = default;
};

// A key the terminal's own description names (terminfo) that the general
// forms below do not cover: its bytes and the key.
struct NamedSequence {
  NamedKey key;
  bool shift = false;
  bool ctrl = false;
};

// Reads the terminal's byte stream as it arrives, in pieces of any size.
// A sequence that is not a key the PC-98 has (an unknown one, Alt+key, F11,
// F12, focus reports, mouse reports, a key's release) is consumed whole and
// gives nothing; it is never read as Escape followed by text.
// A control string (OSC, DCS, PM, SOS, APC, each in its 7-bit ESC form and
// its 8-bit C1 form) is consumed whole up to its BEL or ST (ESC \, 9Ch, or
// U+009C), however long: its contents are never keys. One broken off by
// another sequence is dropped and the sequence read; one whose end never
// comes is dropped by finish_pending().
// A bracketed paste (ESC [ 200 ~ ... ESC [ 201 ~) is text: its characters,
// its line ends as RETURN and its tabs as TAB, never Escape or any other
// control key. CR LF is one line end.
class TerminalKeyDecoder {
 public:
  // extra: sequences from the terminal's description, tried first.
  explicit TerminalKeyDecoder(std::map<std::string, NamedSequence> extra = {});

  void feed(std::string_view bytes, std::vector<TerminalInput>& out);
  // True while the bytes so far may be the start of a longer sequence: a
  // lone Escape, an unfinished escape sequence or UTF-8 character. The
  // caller waits briefly for more, then calls finish_pending().
  bool pending() const { return state_ != State::kGround; }
  // True while what is pending is an Escape alone (or two), which is the
  // Escape key unless more follows at once; otherwise the bytes so far are
  // part of a sequence, whose rest may come a little later.
  bool escape_pending() const { return state_ == State::kEsc || state_ == State::kEscEsc; }
  // Inside a bracketed paste; end_paste() ends one whose end never came.
  bool in_paste() const { return paste_; }
  void end_paste() { paste_ = false; }
  // No more bytes came: a lone Escape is the Escape key; an unfinished
  // sequence is dropped.
  void finish_pending(std::vector<TerminalInput>& out);

 private:
  enum class State { kGround, kEsc, kEscEsc, kCsi, kLinuxFkey, kSs3, kString, kStringEsc, kUtf8, kMouse };
  void byte(uint8_t b, std::vector<TerminalInput>& out);
  void finish_csi(uint8_t final_byte, std::vector<TerminalInput>& out);
  void finish_ss3(uint8_t final_byte, std::vector<TerminalInput>& out);
  bool finish_known(std::vector<TerminalInput>& out);
  void key(NamedKey k, int modifier, std::vector<TerminalInput>& out);
  void character_key(int code, int modifier, int shifted, std::vector<TerminalInput>& out);
  void control_char(uint8_t b, std::vector<TerminalInput>& out);
  void start_c1(uint8_t b);  // 9Bh (CSI) or 8Fh (SS3)
  void start_string(uint8_t introducer);  // ']' 'P' '^' 'X' '_' (OSC DCS PM SOS APC)
  void string_byte(uint8_t b, std::vector<TerminalInput>& out);
  void end_string(std::vector<TerminalInput>& out);
  void win32_key(const std::vector<std::vector<int>>& fields, std::vector<TerminalInput>& out);
  void reset();

  std::map<std::string, NamedSequence> extra_;
  State state_ = State::kGround;
  bool alt_ = false;        // the sequence came after an extra Escape (Alt held)
  std::string seq_;         // the bytes of the sequence so far, Escape first
  std::string params_;      // a CSI or SS3 sequence's parameter bytes
  std::string text_;        // a control string's contents (the first kMaxReplyText bytes)
  char string_kind_ = 0;    // the control string's introducer as its 7-bit final: ']' 'P' '^' 'X' '_'
  size_t string_utf8_left_ = 0;  // continuation bytes of a UTF-8 character in the string still to come
  bool string_c2_ = false;  // the string's last byte was C2h (C2h 9Ch is U+009C, ST)
  size_t utf8_left_ = 0;
  size_t mouse_left_ = 0;   // bytes of an X10 mouse report still to come
  bool after_cr_ = false;   // the last byte was a CR (a LF after it is the same line end)
  bool paste_ = false;      // inside a bracketed paste
};

// The Pc98Keys of a list of inputs, in order (replies left out).
std::vector<Pc98Key> keys_of(const std::vector<TerminalInput>& inputs);

}  // namespace host
