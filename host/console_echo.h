// The program's console bytes as a host terminal reads them: Shift-JIS to
// UTF-8, colour sequences kept, the console's other escape sequences dropped.
#pragma once
#include <string>
#include <string_view>

namespace host {

// One console stream (DOS handle 1 or 2). Bytes arrive in pieces as the
// program writes them; a Shift-JIS pair or an escape sequence may be split
// between pieces.
class ConsoleEcho {
 public:
  // The UTF-8 text of what can be shown so far; an unfinished pair or
  // sequence waits for the next piece.
  std::string feed(std::string_view bytes);
  // At the end of the run: a lone lead byte shows as "?", an unfinished
  // sequence is dropped, and a colour left set is reset so that the host's
  // terminal is not left coloured.
  std::string finish();

 private:
  enum class State { kText, kTrail, kEscape, kCsi, kLocate, kCharset };
  void flush_text(std::string& out);
  void end_csi(char final_byte, std::string& out);
  void step(char c, std::string& out);

  State state_ = State::kText;
  std::string text_;      // Shift-JIS run not yet converted
  std::string sequence_;  // the escape sequence so far
  int locate_left_ = 0;   // bytes still to skip after ESC =
  bool colour_set_ = false;
};

}  // namespace host
