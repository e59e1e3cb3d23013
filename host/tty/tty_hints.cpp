// What the terminal front end says after the run about what it saw: a
// terminal of 24 lines that --rows=20 fits, and a picture forced with
// --graphics that the terminal did not say it shows.
#include <string>
#include <vector>

#include "host/tty/tty.h"
#include "pc98/bios.h"
#include "pc98/text_cell.h"

namespace host {

std::vector<std::string> TtyFrontEnd::hints() const {
  std::vector<std::string> lines;
  if (too_small_lines_ >= 20 && too_small_lines_ < 25 && too_small_cols_ >= pc98::kTextColumns &&
      pc98::screen_rows() == 25) {
    lines.push_back("the terminal has " + std::to_string(too_small_cols_) + " x " +
                    std::to_string(too_small_lines_) +
                    " cells, fewer lines than the screen's 25: --rows=20 runs the program in 80 x 20");
  }
  if (options_.graphics == TerminalGraphics::kSixel && !probe_.said_sixel()) {
    lines.push_back("--graphics=sixel was asked for, but the terminal did not say it shows sixel "
                    "pictures (its device attributes have no 4): if the screen stayed blank, leave "
                    "--graphics out, or use --graphics=braille");
  }
  if (options_.graphics == TerminalGraphics::kKitty && !probe_.said_kitty()) {
    lines.push_back("--graphics=kitty was asked for, but the terminal did not answer the kitty "
                    "graphics query: if the screen stayed blank, leave --graphics out, or use "
                    "--graphics=braille");
  }
  return lines;
}

}  // namespace host
