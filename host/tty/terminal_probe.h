// What the terminal is asked when the front end starts, and what its
// answers choose: the picture it shows the screen as (kitty graphics, sixel,
// else braille) and whether it draws East Asian ambiguous-width characters
// two columns wide. Options that name a choice leave it unasked, but a
// picture forced by --graphics is asked about all the same, so that one the
// terminal did not say it shows can be said after the run.
#pragma once
#include <string>

#include "host/options.h"
#include "host/tty/terminal_input.h"

namespace host {

class TerminalProbe {
 public:
  TerminalProbe() = default;
  TerminalProbe(TerminalGraphics picture, AmbiguousWidth width);

  bool asks() const { return ask_graphics_ || confirm_picture_ || ask_width_; }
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
  // What the terminal said it shows (kitty's query answered OK; sixel, 4,
  // among its device attributes).
  bool said_kitty() const { return said_kitty_; }
  bool said_sixel() const { return said_sixel_; }

 private:
  bool ask_graphics_ = false;
  bool confirm_picture_ = false;  // a picture forced: asked, never chosen
  bool ask_width_ = false;
  bool said_kitty_ = false;
  bool said_sixel_ = false;
  TerminalGraphics picture_ = TerminalGraphics::kBraille;
  bool wide_ = false;
  bool open_ = false;
};

}  // namespace host
