// The terminal front end: ncursesw draws the composed cells (or the
// terminal's picture), the terminal's bytes become PC-98 keys, and the
// terminal is given back as found.
#include "host/tty/tty.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <cstring>
#include <optional>
#include <string_view>

#include "host/tty/terminal_charset.h"
#include "host/blink.h"
#include "host/console_echo.h"
#include "host/exit_status.h"
#include "host/key_map.h"
#include "host/signals.h"
#include "host/tty/curses_calls.h"
#include "host/tty/terminal_restore.h"
#include "host/tty/terminal_description.h"
#include "host/tty/terminal_input.h"
#include "host/tty/terminal_picture.h"
#include "host/tty/terminal_probe.h"
#include "host/tty/terminal_writer.h"
#include "pc98/bios.h"
#include "pc98/lio.h"
#include "pc98/screen.h"

namespace host {
namespace {

// How long a lone Escape waits for the rest of a key's sequence, and how
// long a sequence started waits for its rest (a slow line may split it; a
// sequence cut short would type its rest as text).
constexpr int kEscapeDelayMs = 25;
constexpr int kSequenceRestMs = 400;
// A bracketed paste whose end has not come after this long of silence is
// taken as ended (its end was lost), so that keys are keys again.
constexpr int kPasteSilenceMs = 1000;
// How long the start waits for the terminal's answers before it draws
// (they are still taken when they come later).
constexpr int kProbeWaitMs = 150;
// Until how long after the questions the end waits for answers still
// missing.
constexpr int kLastAnswersWaitMs = 1000;
// The kitty image the screen is shown as.
constexpr int kScreenImage = 1;
// Bracketed paste on and off (xterm's private mode 2004), for terminals
// whose description has no BE and BD.
constexpr char kPasteModeOn[] = "\x1b[?2004h";
constexpr char kPasteModeOff[] = "\x1b[?2004l";

short curses_colour(uint8_t pc98_colour, bool bright) {
  static constexpr short kBase[8] = {COLOR_BLACK, COLOR_BLUE,  COLOR_RED,    COLOR_MAGENTA,
                                     COLOR_GREEN, COLOR_CYAN, COLOR_YELLOW, COLOR_WHITE};
  const short c = kBase[pc98_colour & 7];
  return static_cast<short>(bright && c != COLOR_BLACK ? c + 8 : c);
}

// One terminfo string capability, its padding marks removed (a signal
// handler writes these bytes as they are).
std::string capability(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (const char* p = s; *p != 0; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// The keys the terminal's description names, for the decoder to try before
// the general forms (a terminal with sequences of its own).
std::map<std::string, NamedSequence> described_keys() {
  struct Cap {
    const char* name;
    NamedKey key;
    bool shift;
    bool ctrl;
  };
  static constexpr Cap kCaps[] = {
      {"kcuu1", NamedKey::kUp, false, false},     {"kcud1", NamedKey::kDown, false, false},
      {"kcub1", NamedKey::kLeft, false, false},   {"kcuf1", NamedKey::kRight, false, false},
      {"khome", NamedKey::kHome, false, false},   {"kend", NamedKey::kEnd, false, false},
      {"kich1", NamedKey::kInsert, false, false}, {"kdch1", NamedKey::kDel, false, false},
      {"kpp", NamedKey::kPageUp, false, false},  {"knp", NamedKey::kPageDown, false, false},
      {"kcbt", NamedKey::kTab, true, false},      {"kent", NamedKey::kEnter, false, false},
      {"kf1", NamedKey::kF1, false, false},       {"kf2", NamedKey::kF2, false, false},
      {"kf3", NamedKey::kF3, false, false},       {"kf4", NamedKey::kF4, false, false},
      {"kf5", NamedKey::kF5, false, false},       {"kf6", NamedKey::kF6, false, false},
      {"kf7", NamedKey::kF7, false, false},       {"kf8", NamedKey::kF8, false, false},
      {"kf9", NamedKey::kF9, false, false},       {"kf10", NamedKey::kF10, false, false},
      {"kf11", NamedKey::kF11, false, false},     {"kf12", NamedKey::kF12, false, false},
      {"kUP", NamedKey::kUp, true, false},        {"kDN", NamedKey::kDown, true, false},
      {"kLFT", NamedKey::kLeft, true, false},     {"kRIT", NamedKey::kRight, true, false},
      {"kUP5", NamedKey::kUp, false, true},       {"kDN5", NamedKey::kDown, false, true},
      {"kLFT5", NamedKey::kLeft, false, true},    {"kRIT5", NamedKey::kRight, false, true},
  };
  std::map<std::string, NamedSequence> keys;
  for (const Cap& c : kCaps) {
    const std::string s = capability(c.name);
    if (s.size() >= 2 && s[0] == '\x1b') keys.emplace(s, NamedSequence{c.key, c.shift, c.ctrl});
  }
  return keys;
}

// The bytes that move the cursor to (row, column), from the terminal's cup.
std::string tparm_cursor(int row, int column) {
  const std::string cup = capability("cup");
  if (cup.empty()) return {};
  const char* moved = tiparm(cup.c_str(), row, column);
  return moved != nullptr ? std::string(moved) : std::string();
}

// Text for the shell's screen after the terminal was given back: all of
// it, a write that Ctrl+Z interrupts taken up again (stdio would drop it).
void write_whole(int fd, const std::string& text) {
  std::fflush(fd == STDERR_FILENO ? stderr : stdout);
  terminal::write_all(fd, text.data(), text.size());
}

std::string term_name() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != 0 ? term : "(unset)";
}

}  // namespace

TtyFrontEnd::TtyFrontEnd(TtyOptions options, KeyScript script)
    : options_(options), keys_(std::move(script)) {}

TtyFrontEnd::~TtyFrontEnd() { stop(); }

bool TtyFrontEnd::start(std::string& error) {
  if (started_) return true;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "--display=tty needs a terminal on standard input and output";
    return false;
  }
  // ncursesw is loaded only now, so that runs without a terminal never load it.
  if (!load_curses(error)) return false;
  // The screen goes out in the locale's character set; the rest of the
  // locale (numbers, messages) stays the program's.
  if (!choose_terminal_charset(error)) return false;
  // The handlers for the end signals, Ctrl+Z and resizing come first, so
  // that ncurses leaves those signals to them.
  terminal::remember();
  const std::optional<std::string> description = terminal_description();
  SCREEN* screen = !description ? nullptr
                                : newterm(description->empty() ? nullptr : description->c_str(),
                                          stdout, stdin);
  if (screen == nullptr) {
    error = "--display=tty cannot use this terminal (TERM=" + term_name() + " is unknown)";
    terminal::restore();
    return false;
  }
  set_term(screen);
  if (capability("cup").empty()) {
    // A terminal that cannot place the cursor would show one line at most.
    endwin();
    delscreen(screen);
    terminal::restore();
    error = "the terminal cannot place the cursor (TERM=" + term_name() + ")";
    return false;
  }
  started_ = true;
  set_leave_sequence();
  cbreak();  // Ctrl+C, Ctrl+Z and Ctrl+\ stay signals
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // Keys are read from the terminal here, not by ncurses: a key waiting
  // must not cut a screen update short.
  typeahead(-1);
  // Ctrl+S and Ctrl+Q are keys of the line editor, not flow control.
  struct termios modes {};
  if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  decoder_ = TerminalKeyDecoder(described_keys());
  colours_ = has_colors();
  if (colours_) {
    start_color();
    bright_ = COLORS >= 16;
    pairs_offset_ = COLOR_PAIRS > 64;
    if (!pairs_offset_) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int fg = 0; fg < 8; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        const int pair = fg * 8 + bg + (pairs_offset_ ? 1 : 0);
        if (pair == 0 || pair >= COLOR_PAIRS) continue;
        init_pair(static_cast<short>(pair), curses_colour(static_cast<uint8_t>(fg), bright_),
                  curses_colour(static_cast<uint8_t>(bg), bright_));
      }
    }
  }
  take_terminal_size();
  probe_terminal();
  enter_paste_mode();
  return true;
}

// A paste comes marked (bracketed paste), so that it is typed as text and
// never as Escape or other keys. Terminals that do not know the mode ignore
// it, as any unknown private mode.
void TtyFrontEnd::enter_paste_mode() {
  std::string on = capability("BE");
  if (on.empty()) on = kPasteModeOn;
  terminal::write_bytes(on);
}

void TtyFrontEnd::probe_terminal() {
  probe_ = TerminalProbe(options_.graphics, options_.ambiguous);
  if (!probe_.asks()) return;
  wrefresh(stdscr);
  terminal::write_bytes(in_terminal_charset(probe_.questions()));
  probe_sent_ms_ = steady_ms();
  // A terminal near by answers at once; one far away (or one that answers
  // nothing) is not waited for long: its answers are taken when they come,
  // and the screen is drawn again for them. Keys typed meanwhile are kept.
  read_answers(steady_ms() + kProbeWaitMs, true);
  werase(stdscr);
  clearok(curscr, TRUE);
}

// A run that ends before the terminal has answered (a short run on a
// far terminal): the answers are waited for, until a second after they
// were asked for, and read here, so that they never reach the shell as
// text after the end. A terminal that answers nothing costs a longer run
// nothing.
void TtyFrontEnd::take_last_answers() {
  read_answers(probe_sent_ms_ + kLastAnswersWaitMs, false);
  probe_.close();
}

// Reads what the terminal sends until its answers are all in or give_up
// (steady_ms) comes; keys typed meanwhile go into the keyboard buffer if
// keep_keys.
void TtyFrontEnd::read_answers(uint64_t give_up, bool keep_keys) {
  char buffer[512];
  while (probe_.open() && steady_ms() < give_up) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, static_cast<int>(give_up - steady_ms())) <= 0) break;
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    std::vector<TerminalInput> inputs;
    decoder_.feed(terminal_bytes_as_utf8(std::string_view(buffer, static_cast<size_t>(n))), inputs);
    for (const TerminalInput& i : inputs) {
      if (i.kind != TerminalInput::Kind::kKey) take_answer(i);
      else if (keep_keys) keys_.typed(i.key);
    }
  }
}

// One answer to the start-up questions, now or later: the screen is drawn
// anew when it changes what is shown.
void TtyFrontEnd::take_answer(const TerminalInput& answer) {
  if (probe_.take(answer)) {
    picture_shown_ = false;
    clearok(curscr, TRUE);
  }
}

bool TtyFrontEnd::draw_picture() {
  struct winsize size {};
  int cell_width = 0, cell_height = 0;
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    cell_width = size.ws_xpixel / size.ws_col;
    cell_height = size.ws_ypixel / size.ws_row;
  }
  const PicturePlace place = place_picture(LINES, COLS, cell_width, cell_height);
  if (!place.fits) return false;
  std::vector<uint8_t> rgb;
  pc98::render_screen_rgb(rgb, blink_on_now());
  if (picture_shown_ && rgb == last_rgb_) return true;  // only a changed screen is sent
  if (!picture_shown_) {
    // The terminal's cells are blank around the picture; the cursor hidden
    // (it would cover dots).
    werase(stdscr);
    curs_set(0);
    wrefresh(stdscr);
  }
  // The picture goes out in pieces (host/tty/terminal_writer.h): one cut
  // by Ctrl+Z is dropped, and drawn whole when the run is continued.
  std::vector<terminal::Piece> pieces = {{tparm_cursor(place.row, place.column), {}}};
  std::vector<terminal::Piece> picture =
      probe_.picture() == TerminalGraphics::kKitty
          ? kitty_pieces(rgb, pc98::kScreenWidth, pc98::kScreenHeight, kScreenImage)
          : sixel_pieces(rgb, pc98::kScreenWidth, pc98::kScreenHeight);
  pieces.insert(pieces.end(), std::make_move_iterator(picture.begin()),
                std::make_move_iterator(picture.end()));
  picture_shown_ = terminal::write_pieces(pieces);
  if (picture_shown_) last_rgb_ = std::move(rgb);
  return true;
}

// A kitty picture stays on the screen until it is deleted; a sixel image
// is text the next drawing covers.
void TtyFrontEnd::remove_picture() {
  picture_shown_ = false;
  if (probe_.picture() != TerminalGraphics::kKitty) return;
  terminal::write_bytes(kitty_delete(kScreenImage));
}

namespace {
std::string paste_mode_off() {
  std::string off = capability("BD");
  return off.empty() ? std::string(kPasteModeOff) : off;
}
}  // namespace

void TtyFrontEnd::leave_paste_mode() {
  terminal::write_bytes(paste_mode_off());
}

void TtyFrontEnd::set_leave_sequence() {
  // Attributes off, colours back, cursor shown, keypad off, pastes
  // unmarked, main screen: what a signal handler writes if the run ends (or
  // stops) there.
  terminal::set_leave_sequence(capability("sgr0") + capability("op") + capability("cnorm") +
                               capability("rmkx") + paste_mode_off() + capability("rmcup"));
}

// A resize while ncurses was not listening (before its SIGWINCH handler was
// installed, or between two reads) sends a signal nobody catches: the size
// is taken as it is now on every wake, not only when a resize is reported.
void TtyFrontEnd::take_terminal_size() {
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resizeterm(size.ws_row, size.ws_col);
    picture_shown_ = false;
  }
}

void TtyFrontEnd::resume() {
  // Back from Ctrl+Z (or any stop): the terminal was given back, so every
  // mode is taken again (the program's terminal modes, the alternate
  // screen, keypad mode) and the whole screen is drawn anew. What ncurses
  // believes of the cursor and the attributes is made true again first.
  reset_prog_mode();
  terminal::write_bytes(capability("smcup") + capability("smkx"));
  set_leave_sequence();
  enter_paste_mode();
  picture_shown_ = false;
  const int cursor = curs_set(1);
  if (cursor >= 0) curs_set(cursor);
  vidattr(A_NORMAL);
  take_terminal_size();
  clearok(curscr, TRUE);
}

void TtyFrontEnd::stop() {
  if (!started_) return;
  started_ = false;
  take_last_answers();
  if (picture_shown_) remove_picture();
  leave_paste_mode();
  endwin();
  terminal::clear_leave_sequence();
  terminal::restore();
  // What the program last wrote to its console stays readable on the
  // terminal's own screen.
  ConsoleEcho out;
  ConsoleEcho err;
  for (const ConsoleTail::Piece& p : tail_.pieces()) {
    ConsoleEcho& echo = p.handle == 2 ? err : out;
    write_whole(p.handle == 2 ? STDERR_FILENO : STDOUT_FILENO, in_terminal_charset(echo.feed(p.bytes)));
  }
  write_whole(STDOUT_FILENO, in_terminal_charset(out.finish()));
  write_whole(STDERR_FILENO, in_terminal_charset(err.finish()));
}

void TtyFrontEnd::console_output(int handle, const char* bytes, size_t n) {
  take_waiting_keys();
  tail_.add(handle, std::string_view(bytes, n));
}

void TtyFrontEnd::draw_too_small(int lines, int cols) {
  werase(stdscr);
  attrset(A_NORMAL);
  const int rows = pc98::screen_rows();
  char line[160];
  std::snprintf(line, sizeof line, "The screen needs a terminal of %d x %d;", pc98::kTextColumns, rows);
  mvaddnstr(0, 0, line, cols);
  std::snprintf(line, sizeof line, "this one is %d x %d. Please make it larger.", cols, lines);
  mvaddnstr(1, 0, line, cols);
  too_small_lines_ = lines;
  too_small_cols_ = cols;
  int row = 2;
  if (rows == 25 && lines >= 20 && cols >= pc98::kTextColumns)
    mvaddnstr(row++, 0, "--rows=20 fits this terminal.", cols);
  mvaddnstr(row, 0, "(Ctrl+C ends the program.)", cols);
  curs_set(0);
  wrefresh(stdscr);
}

void TtyFrontEnd::draw() {
  const int rows = pc98::screen_rows();
  if (!screen_fits()) {
    picture_shown_ = false;
    draw_too_small(LINES, COLS);
    return;
  }
  too_small_lines_ = too_small_cols_ = 0;
  if ((probe_.picture() == TerminalGraphics::kKitty || probe_.picture() == TerminalGraphics::kSixel) &&
      draw_picture())
    return;
  if (picture_shown_) {
    remove_picture();
    clearok(curscr, TRUE);
  }
  // A terminal larger than the screen shows it in the middle.
  const int top = (LINES - rows) / 2;
  const int left = (COLS - pc98::kTextColumns) / 2;
  const std::vector<TtyCell> cells =
      compose_tty_screen(blink_on_now(),
                         options_.graphics != TerminalGraphics::kNone ? &plane_cells_.current() : nullptr,
                         probe_.ambiguous_wide());
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < pc98::kTextColumns; ++c) {
      const TtyCell& cell = cells[static_cast<size_t>(r) * pc98::kTextColumns + c];
      if (cell.text.empty()) continue;  // covered by the wide character before
      std::wstring text;
      for (char32_t ch : cell.text) text += terminal_char(static_cast<wchar_t>(ch));
      attr_t attrs = cell.underline ? A_UNDERLINE : A_NORMAL;
      short pair = 0;
      if (colours_) {
        uint8_t fg = cell.fg;
        if (!pairs_offset_ && fg == 0 && cell.bg == 0) {
          fg = 7;  // black on black: the glyph is not seen either way
          text = L" ";
        }
        const int p = fg * 8 + cell.bg + (pairs_offset_ ? 1 : 0);
        pair = static_cast<short>(p < COLOR_PAIRS ? p : 0);
        // Eight colours only: bold shows the PC-98's colours bright (the blue
        // banner would be dark blue on black).
        if (!bright_ && fg != 0) attrs |= A_BOLD;
      } else if (cell.inverse) {
        attrs |= A_REVERSE;
      }
      cchar_t cc;
      setcchar(&cc, text.c_str(), attrs, pair, nullptr);
      mvadd_wch(top + r, left + c, &cc);
    }
  }
  // Anything the terminal has around the screen stays blank.
  attrset(A_NORMAL);
  for (int r = 0; r < LINES; ++r) {
    if (r >= top && r < top + rows) {
      if (left > 0) {
        wmove(stdscr, r, 0);
        hline(' ', left);
      }
      if (COLS > left + pc98::kTextColumns) {
        wmove(stdscr, r, left + pc98::kTextColumns);
        clrtoeol();
      }
    } else {
      wmove(stdscr, r, 0);
      clrtoeol();
    }
  }
  const pc98::TextCursor cursor = pc98::text_cursor();
  if (cursor.visible && cursor.row() < rows) {
    curs_set(1);
    wmove(stdscr, top + cursor.row(), left + cursor.column());
  } else {
    curs_set(0);
  }
  wrefresh(stdscr);
}

bool TtyFrontEnd::read_terminal(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals::wake_fd(), POLLIN, 0}};
  const int nfds = fds[1].fd >= 0 ? 2 : 1;
  const int ready = ::poll(fds, nfds, timeout_ms);
  if (nfds == 2 && (fds[1].revents & POLLIN) != 0) signals::drain_wake_fd();
  if (ready <= 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return false;
  char buffer[4096];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n <= 0) {
    // End of input or an error, again and again: the terminal has gone.
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      if (++read_errors_ >= 3) throw RunEnd{exit_status::kTerminalLost};
    }
    return false;
  }
  read_errors_ = 0;
  const uint64_t now = steady_ms();
  if (decoder_.in_paste() && now - last_input_ms_ > static_cast<uint64_t>(kPasteSilenceMs))
    decoder_.end_paste();
  last_input_ms_ = now;
  std::vector<TerminalInput> inputs;
  decoder_.feed(terminal_bytes_as_utf8(std::string_view(buffer, static_cast<size_t>(n))), inputs);
  // A lone Escape is the Escape key unless the rest of a sequence follows
  // at once; a sequence started waits a little longer for its rest.
  while (decoder_.pending()) {
    pollfd more{STDIN_FILENO, POLLIN, 0};
    if (::poll(&more, 1, decoder_.escape_pending() ? kEscapeDelayMs : kSequenceRestMs) <= 0) {
      decoder_.finish_pending(inputs);
      break;
    }
    const ssize_t m = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (m <= 0) {
      decoder_.finish_pending(inputs);
      break;
    }
    decoder_.feed(terminal_bytes_as_utf8(std::string_view(buffer, static_cast<size_t>(m))), inputs);
  }
  for (const TerminalInput& i : inputs)
    if (i.kind != TerminalInput::Kind::kKey) take_answer(i);
  // Keys go into the machine's keyboard buffer as they arrive
  // (host/key_delivery.h). While the terminal is too small nobody sees
  // what a key would do, so none is taken.
  if (screen_fits())
    for (const Pc98Key& k : keys_of(inputs)) keys_.typed(k);
  return true;
}

bool TtyFrontEnd::screen_fits() const {
  return LINES >= pc98::screen_rows() && COLS >= pc98::kTextColumns;
}

void TtyFrontEnd::notice_signals() {
  if (signals::take_resumed()) {
    signals::take_resized();
    resume();
  }
  if (signals::take_resized()) take_terminal_size();
}

void TtyFrontEnd::wait_for_key() {
  if (!started_) throw RunEnd{exit_status::kNobodyCanType};
  if (keys_.at_wait()) return;
  while (pc98::keyboard_waiting() == 0) {
    notice_signals();
    take_terminal_size();
    draw();
    read_terminal(screen_fits() ? blink_wait_ms() : -1);
  }
}

void TtyFrontEnd::take_waiting_keys() {
  if (!started_ || keys_.script_typing() || !keys_.time_to_look()) return;
  read_terminal(0);
}

std::unique_ptr<HostFrontEnd> make_tty_front_end(const FrontEndSettings& settings) {
  TtyOptions options;
  if (settings.options != nullptr) {
    options.graphics = settings.options->graphics;
    options.ambiguous = settings.options->ambiguous_width;
  }
  return std::make_unique<TtyFrontEnd>(options, settings.keys);
}

}  // namespace host
