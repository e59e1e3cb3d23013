// The terminal front end: the screen drawn with ncursesw, as the cells
// host/tty/tty_screen.h composes (text, and the graphics plane as braille)
// or as a sixel or kitty picture where the terminal shows one; keys in; the
// terminal given back as found.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/front_end.h"
#include "host/key_delivery.h"
#include "host/key_script.h"
#include "host/options.h"
#include "host/tty/console_tail.h"
#include "host/tty/terminal_input.h"
#include "host/tty/terminal_probe.h"
#include "host/tty/tty_screen.h"

namespace host {

struct TtyOptions {
  // As a picture (kitty, sixel), as text with the graphics plane in braille
  // behind blank cells, or as text alone (none); automatic: asked at start.
  TerminalGraphics graphics = TerminalGraphics::kAutomatic;
  AmbiguousWidth ambiguous = AmbiguousWidth::kDetect;
};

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
  void remove_picture();

  TtyOptions options_;
  KeyDelivery keys_;
  bool started_ = false;
  bool colours_ = false;
  bool pairs_offset_ = false;   // colour pairs numbered from 1 (room for 64)
  bool bright_ = false;         // the terminal has 16 colours: use the bright ones
  TerminalKeyDecoder decoder_;
  ConsoleTail tail_;
  int read_errors_ = 0;
  uint64_t last_input_ms_ = 0;  // when the terminal last sent something
  TerminalProbe probe_;         // what draw() shows, as the terminal's answers chose
  int too_small_lines_ = 0;     // a terminal too small as last drawn; 0: it fitted
  int too_small_cols_ = 0;
  uint64_t probe_sent_ms_ = 0;
  bool picture_shown_ = false;  // the terminal shows last_rgb_ now
  std::vector<uint8_t> last_rgb_;
  PlaneCellsCache plane_cells_;  // the braille behind the text, kept while the plane stays
};

}  // namespace host
