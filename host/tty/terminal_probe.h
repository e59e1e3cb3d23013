// What the terminal is asked when the front end starts, and what its
// answers choose: the picture it shows the screen as (kitty graphics, sixel,
// else braille) and whether it draws East Asian ambiguous-width characters
// two columns wide. Options that name a choice leave it unasked.
#pragma once
#include <string>

#include "host/options.h"
#include "host/tty/terminal_input.h"

namespace host {

class TerminalProbe {
 public:
  TerminalProbe() = default;
  TerminalProbe(TerminalGraphics picture, AmbiguousWidth width);

  bool asks() const { return ask_graphics_ || ask_width_; }
  // The questions, sent on the cleared alternate screen: one ambiguous-width
  // character at the start of line 2 and the cursor position after it (a
  // report at line 1 could be mistaken for a key), the kitty graphics
  // query, and the device attributes, which every terminal answers last.
  // Answers are taken from then on.
  std::string questions();
  // Whether answers are still awaited; close() stops taking them.
  bool open() const { return open_; }
  void close() { open_ = false; }
  // One answer (now or later); true when it changes the choice. Answers
  // after the device attributes are not ours.
  bool take(const TerminalInput& answer);

  TerminalGraphics picture() const { return picture_; }  // never kAutomatic
  bool ambiguous_wide() const { return wide_; }

 private:
  bool ask_graphics_ = false;
  bool ask_width_ = false;
  TerminalGraphics picture_ = TerminalGraphics::kBraille;
  bool wide_ = false;
  bool open_ = false;
};

}  // namespace host
