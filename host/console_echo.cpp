// Console echo for the host's terminal: Shift-JIS runs converted to UTF-8,
// ESC[...m kept, every other escape sequence consumed.
#include "host/console_echo.h"

#include <cstdint>

#include "pc98/charset.h"

namespace host {
namespace {

constexpr char kEsc = '\x1b';
// Counts ESC and the bracket too. A stored sequence that reaches this length may have been cut, so
// end_csi drops it.
constexpr size_t kLongestSequence = 64;  // longer ones are consumed, not kept

// Whether the parameters of ESC[...m leave a colour or rendition set.
bool leaves_colour_set(std::string_view params) {
  bool set = false;
  size_t at = 0;
  while (true) {
    const size_t end = params.find(';', at);
    const std::string_view p = params.substr(at, end == std::string_view::npos ? end : end - at);
    const bool reset = p.empty() || p.find_first_not_of('0') == std::string_view::npos;
    // Each parameter overrides the one before, so the last decides: "0;31" leaves a colour set,
    // "31;0" does not. An empty list, as in ESC[m, is a reset.
    set = !reset;
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return set;
}

}  // namespace

// Expects whole pairs in text_; feed takes an unfinished lead byte out before calling.
void ConsoleEcho::flush_text(std::string& out) {
  if (text_.empty()) return;
  out += pc98::sjis_to_utf8(text_);
  text_.clear();
}

void ConsoleEcho::end_csi(char final_byte, std::string& out) {
  // Skips ESC and the bracket. The view points into sequence_, so it must be used before the clear
  // below.
  const std::string_view params = std::string_view(sequence_).substr(2);
  if (final_byte == 'm' && sequence_.size() < kLongestSequence &&
      params.find_first_not_of("0123456789;") == std::string_view::npos) {
    out += sequence_;
    out += 'm';
    colour_set_ = leaves_colour_set(params);
  }
  sequence_.clear();
  state_ = State::kText;
}

void ConsoleEcho::step(char c, std::string& out) {
  const auto b = static_cast<uint8_t>(c);
  switch (state_) {
    case State::kText:
      if (c == kEsc) {
        flush_text(out);
        sequence_.assign(1, kEsc);
        state_ = State::kEscape;
      } else {
        text_ += c;
        if (pc98::sjis_is_lead(b)) state_ = State::kTrail;
      }
      return;
    case State::kTrail:
      state_ = State::kText;
      if (pc98::sjis_is_trail(b)) {
        text_ += c;
      } else {
        text_.back() = '?';  // a lead byte without its pair
        step(c, out);
      }
      return;
    case State::kEscape:
      if (c == '[') {
        sequence_ += c;
        state_ = State::kCsi;
      } else if (c == '=') {  // ESC = row column: the console's locate
        locate_left_ = 2;
        state_ = State::kLocate;
      } else if (c == '(' || c == ')') {
        state_ = State::kCharset;
      } else if (c != kEsc) {
        state_ = State::kText;  // a two-byte sequence such as ESC *
      }
      return;
    case State::kCsi:
      if (b >= 0x20 && b <= 0x3F) {
        if (sequence_.size() < kLongestSequence) sequence_ += c;
      } else if (b >= 0x40 && b <= 0x7E) {
        end_csi(c, out);
      } else {
        sequence_.clear();  // broken off: the byte is text again
        state_ = State::kText;
        step(c, out);
      }
      return;
    case State::kLocate:
      if (--locate_left_ == 0) state_ = State::kText;
      return;
    case State::kCharset:
      state_ = State::kText;
      return;
  }
}

std::string ConsoleEcho::feed(std::string_view bytes) {
  std::string out;
  for (char c : bytes) step(c, out);
  // Holds back a lead byte whose pair has not arrived: for 'A' then 83h, "A" goes out and 83h
  // stays in text_. The state remains kTrail for the next piece.
  if (state_ == State::kTrail) {
    const char lead = text_.back();
    text_.pop_back();
    flush_text(out);
    text_.assign(1, lead);
  } else {
    flush_text(out);
  }
  return out;
}

std::string ConsoleEcho::finish() {
  std::string out;
  if (state_ == State::kTrail) text_.back() = '?';
  flush_text(out);
  sequence_.clear();
  state_ = State::kText;
  // Added only when the last colour sequence passed on did not end in a reset.
  if (colour_set_) {
    out += "\x1b[0m";
    colour_set_ = false;
  }
  return out;
}

}  // namespace host
