// The terminal front end: the text screen drawn cell for cell with ncursesw,
// the graphics plane as coloured braille behind blank cells, keys in.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/tty/console_tail.h"
#include "host/front_end.h"
#include "host/key_script.h"
#include "host/options.h"
#include "host/tty/terminal_input.h"

namespace host {

// What one terminal column shows. text is empty in the right column of a
// wide character (the left column's text covers both).
struct TtyCell {
  std::u32string text = U" ";
  uint8_t fg = 7;          // PC-98 colour numbers 0-7
  uint8_t bg = 0;
  bool underline = false;
  bool inverse = false;    // the cell is reversed (for terminals without colours)
  bool operator==(const TtyCell&) const = default;
};

// The whole screen as terminal columns, screen_rows() rows of 80, row by row.
// blink_on false hides blinking glyphs; graphics false leaves the graphics
// plane out.
// ambiguous_wide: the terminal draws ambiguous-width characters two columns
// wide; those of two cells are then shown over both, those of one cell by a
// stand-in of one column.
std::vector<TtyCell> compose_tty_screen(bool blink_on, bool graphics, bool ambiguous_wide = false);

// The braille character (U+2800 block) and colours that show the graphics
// dots of one text cell: a braille dot covers a quarter of the cell's width
// and height (4 x 4 dots in 25-row mode, 4 x 5 in 20-row mode). bg is the
// colour most of the cell's dots have; the braille dots are the blocks with
// another colour, shown in the most frequent of those. A cell of one colour
// is a blank.
struct BrailleCell {
  char32_t ch = U' ';
  uint8_t fg = 7;
  uint8_t bg = 0;
};
// dots: the graphics plane, 640 x 400 colour numbers row by row.
BrailleCell braille_for_cell(const std::vector<uint8_t>& dots, int row, int column,
                             int cell_height);

struct TtyOptions {
  bool graphics = true;   // show the graphics plane behind blank cells
  TerminalGraphics picture = TerminalGraphics::kAutomatic;  // kitty, sixel, braille, none
  AmbiguousWidth ambiguous = AmbiguousWidth::kDetect;
};

// Where the 640 x 400 picture goes in a terminal of cols x lines cells of
// cell_width x cell_height dots (0: not known): the cell of its top left
// corner, centred; fits false when it does not fit below the last line.
struct PicturePlace {
  int row = 0;
  int column = 0;
  bool fits = false;
};
PicturePlace place_picture(int lines, int cols, int cell_width, int cell_height);

// The ncursesw front end. start() takes the terminal (alternate screen, raw
// keys, colours); stop() gives it back exactly as found and prints what the
// program last wrote to its console since it last cleared the screen.
// Keys of a script (--keys) are typed first, one a wait, with their dumps;
// then the person's keys go into the machine's keyboard buffer as they
// arrive. Ctrl+Z gives the terminal back until the run is continued.
class TtyFrontEnd : public HostFrontEnd {
 public:
  explicit TtyFrontEnd(TtyOptions options = {}, KeyScript script = {});
  ~TtyFrontEnd() override;  // stops if still started

  // False (with a message in error) when there is no terminal to use.
  bool start(std::string& error) override;
  void stop() override;

  void wait_for_key() override;
  void console_output(int handle, const char* bytes, size_t n) override;
  // A terminal too small at the end that --rows=20 fits; a forced picture
  // the terminal did not say it shows (host/tty/tty_hints.cpp).
  std::vector<std::string> hints() const override;

  // The console output that stop() prints, as raw bytes per handle, for tests.
  const std::deque<ConsoleTail::Piece>& console_tail() const { return tail_.pieces(); }

 private:
  void take_terminal_size();
  void draw();
  void draw_too_small(int lines, int cols);
  bool screen_fits() const;
  // Reads what the terminal sent within timeout_ms (-1: until something
  // comes) and puts the keys into the keyboard buffer.
  bool read_terminal(int timeout_ms);
  void take_waiting_keys();   // the keys that came while the program worked
  void notice_signals();      // a resume or a resize since the last look
  void resume();
  void set_leave_sequence();
  void enter_paste_mode();     // pastes marked (bracketed paste)
  void leave_paste_mode();
  void probe_terminal();        // picture protocols and ambiguous width, asked once
  void take_answer(const TerminalInput& answer);
  void take_last_answers();
  void read_answers(uint64_t give_up, bool keep_keys);
  bool draw_picture();          // false: the picture does not fit, draw text

  TtyOptions options_;
  KeyScript script_;
  bool started_ = false;
  bool colours_ = false;
  bool pairs_offset_ = false;   // colour pairs numbered from 1 (room for 64)
  bool bright_ = false;         // the terminal has 16 colours: use the bright ones
  TerminalKeyDecoder decoder_;
  uint64_t next_key_look_ms_ = 0;
  std::vector<uint8_t> dots_;
  ConsoleTail tail_;
  int read_errors_ = 0;
  uint64_t last_input_ms_ = 0;  // when the terminal last sent something
  TerminalGraphics picture_ = TerminalGraphics::kBraille;  // what draw() shows
  bool ambiguous_wide_ = false;
  bool probe_open_ = false;     // the start-up questions are not all answered yet
  // What the terminal said it shows (asked also when --graphics forces a
  // picture, so that a picture it may not show can be said after the run).
  bool said_kitty_ = false;
  bool said_sixel_ = false;
  int too_small_lines_ = 0;     // a terminal too small as last drawn; 0: it fitted
  int too_small_cols_ = 0;
  uint64_t probe_sent_ms_ = 0;
  bool picture_shown_ = false;  // the terminal shows last_rgb_ now
  std::vector<uint8_t> last_rgb_;
};

}  // namespace host
