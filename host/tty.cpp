// The terminal front end: text VRAM drawn with ncursesw cell for cell, the
// graphics plane as coloured braille, keys mapped to PC-98 keys, the terminal
// given back as found.
#include "host/tty.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "host/blink.h"
#include "host/console_echo.h"
#include "host/exit_status.h"
#include "host/key_map.h"
#include "host/terminal.h"
#include "pc98/bios.h"
#include "pc98/charset.h"
#include "pc98/lio.h"
#include "pc98/screen.h"
#include "pc98/screen_text.h"
#include "pc98/text_cell.h"

namespace host {
namespace {

// How long a lone Escape waits for the rest of a key's sequence.
constexpr int kEscapeDelayMs = 25;

bool is_blank_text(const std::u32string& t) { return t.empty() || t == U" "; }

// Braille dot bit of the block at (bx, by), bx 0-1 across, by 0-3 down.
constexpr uint8_t braille_bit(int bx, int by) {
  if (by < 3) return static_cast<uint8_t>(bx == 0 ? 1 << by : 1 << (by + 3));
  return bx == 0 ? 0x40 : 0x80;
}

void read_graphics_plane(std::vector<uint8_t>& dots) {
  dots.resize(static_cast<size_t>(pc98::kGraphicsWidth) * pc98::kGraphicsHeight);
  for (int y = 0; y < pc98::kGraphicsHeight; ++y)
    for (int x = 0; x < pc98::kGraphicsWidth; ++x)
      dots[static_cast<size_t>(y) * pc98::kGraphicsWidth + x] = pc98::graphics_dot(x, y);
}

}  // namespace

BrailleCell braille_for_cell(const std::vector<uint8_t>& dots, int row, int column,
                             int cell_height) {
  const int x0 = column * 8;
  const int y0 = row * cell_height;
  auto dot = [&](int x, int y) {
    return static_cast<uint8_t>(dots[static_cast<size_t>(y) * pc98::kGraphicsWidth + x] & 7);
  };
  std::array<int, 8> count{};
  for (int y = y0; y < y0 + cell_height; ++y)
    for (int x = x0; x < x0 + 8; ++x) ++count[dot(x, y)];
  uint8_t bg = 0;
  for (uint8_t c = 1; c < 8; ++c)
    if (count[c] > count[bg]) bg = c;

  std::array<int, 8> other{};
  uint8_t bits = 0;
  for (int by = 0; by < 4; ++by) {
    const int ya = y0 + by * cell_height / 4;
    const int yb = y0 + (by + 1) * cell_height / 4;
    for (int bx = 0; bx < 2; ++bx) {
      bool set = false;
      for (int y = ya; y < yb; ++y) {
        for (int x = x0 + bx * 4; x < x0 + bx * 4 + 4; ++x) {
          const uint8_t c = dot(x, y);
          if (c != bg) {
            set = true;
            ++other[c];
          }
        }
      }
      if (set) bits |= braille_bit(bx, by);
    }
  }
  BrailleCell cell;
  cell.bg = bg;
  if (bits == 0) return cell;
  uint8_t fg = bg == 0 ? 7 : 0;
  int best = -1;
  for (uint8_t c = 0; c < 8; ++c) {
    if (c != bg && other[c] > best) {
      best = other[c];
      fg = c;
    }
  }
  cell.ch = static_cast<char32_t>(0x2800 + bits);
  cell.fg = fg;
  return cell;
}

std::vector<TtyCell> compose_tty_screen(bool blink_on, bool graphics) {
  const int rows = pc98::screen_rows();
  const int cell_height = pc98::kGraphicsHeight / rows;
  std::vector<uint8_t> dots;
  if (graphics) read_graphics_plane(dots);

  std::vector<TtyCell> cells(static_cast<size_t>(rows) * pc98::kTextColumns);
  for (int r = 0; r < rows; ++r) {
    bool covered = false;  // this column is the right half of the character before
    for (int c = 0; c < pc98::kTextColumns; ++c) {
      if (covered) {
        covered = false;
        continue;
      }
      TtyCell& cell = cells[static_cast<size_t>(r) * pc98::kTextColumns + c];
      namespace attr = pc98::attr;
      const uint8_t a = pc98::text_attr_at(r, c);
      const uint8_t colour = attr::colour(a);
      const bool visible = (a & attr::kVisible) != 0;
      const bool blink = (a & attr::kBlink) != 0;
      const bool reverse = (a & attr::kReverse) != 0;
      const bool underline = (a & attr::kUnderline) != 0;
      const bool vertical_line = (a & attr::kVerticalLine) != 0;
      const bool glyph_shown = visible && (!blink || blink_on);

      const pc98::CellChar ct = pc98::cell_char(r, c);
      std::u32string text = U" ";
      int columns = 1;
      bool wide = false;
      if (ct.columns == 2) {
        // A narrow character of two cells: the blank that fills its second
        // column is drawn on its own here.
        wide = pc98::unicode_is_wide(ct.ch);
        if (c + 1 < pc98::kTextColumns) {
          columns = 2;
          if (glyph_shown) text = std::u32string(1, ct.ch);
        } else if (!wide && glyph_shown) {
          text = std::u32string(1, ct.ch);  // a narrow character still fits the last column
        }
      } else if (ct.columns == 1 && glyph_shown) {
        text = std::u32string(1, ct.ch);
      }

      BrailleCell behind;
      if (graphics) behind = braille_for_cell(dots, r, c, cell_height);

      cell.underline = underline;
      cell.inverse = reverse;
      if (reverse) {
        cell.fg = behind.bg;
        cell.bg = colour;
        if (cell.fg == cell.bg) cell.fg = colour == 0 ? 7 : 0;
      } else {
        cell.fg = colour;
        cell.bg = behind.bg;
      }
      const bool blank = is_blank_text(text);
      if (blank && vertical_line) {
        text = U"\u2502";
      } else if (blank && !reverse && columns == 1 && behind.ch != U' ') {
        text = std::u32string(1, behind.ch);
        cell.fg = behind.fg;
        cell.bg = behind.bg;
      }
      cell.text = text;

      if (columns == 2) {
        TtyCell& right = cells[static_cast<size_t>(r) * pc98::kTextColumns + c + 1];
        right = cell;
        if (wide && !is_blank_text(text)) {
          right.text.clear();  // the wide character covers this column
        } else {
          right.text = U" ";
        }
        if (is_blank_text(text)) cell.text = U" ";
        covered = true;
      }
    }
  }
  return cells;
}

// ---------------------------------------------------------------------------

namespace {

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

bool locale_is_utf8() {
  const char* cs = nl_langinfo(CODESET);
  return cs != nullptr && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

// The terminal's keys with modifiers that terminfo names (xterm-style), found
// once the terminal is known.
struct ModifiedKey {
  const char* cap;
  NamedKey key;
  bool shift;
  bool ctrl;
};
constexpr ModifiedKey kModifiedKeys[] = {
    {"kUP5", NamedKey::up, false, true},       {"kDN5", NamedKey::down, false, true},
    {"kLFT5", NamedKey::left, false, true},    {"kRIT5", NamedKey::right, false, true},
    {"kHOM5", NamedKey::home, false, true},    {"kEND5", NamedKey::end, false, true},
    {"kDC5", NamedKey::del, false, true},      {"kIC5", NamedKey::insert, false, true},
    {"kPRV5", NamedKey::page_up, false, true}, {"kNXT5", NamedKey::page_down, false, true},
    {"kUP6", NamedKey::up, true, true},        {"kDN6", NamedKey::down, true, true},
    {"kLFT6", NamedKey::left, true, true},     {"kRIT6", NamedKey::right, true, true},
    {"kUP", NamedKey::up, true, false},        {"kDN", NamedKey::down, true, false},
};
struct KeyBinding {
  int code;
  NamedKey key;
  bool shift;
  bool ctrl;
};
std::vector<KeyBinding> g_modified_bindings;

void find_modified_keys() {
  g_modified_bindings.clear();
  for (const ModifiedKey& m : kModifiedKeys) {
    const std::string s = capability(m.cap);
    if (s.empty()) continue;
    const int code = key_defined(s.c_str());
    if (code > 0) g_modified_bindings.push_back({code, m.key, m.shift, m.ctrl});
  }
}

std::optional<Pc98Key> map_curses_key(int code) {
  switch (code) {
    case KEY_UP: return map_named_key(NamedKey::up);
    case KEY_DOWN: return map_named_key(NamedKey::down);
    case KEY_LEFT: return map_named_key(NamedKey::left);
    case KEY_RIGHT: return map_named_key(NamedKey::right);
    case KEY_SR: return map_named_key(NamedKey::up, true);
    case KEY_SF: return map_named_key(NamedKey::down, true);
    case KEY_SLEFT: return map_named_key(NamedKey::left, true);
    case KEY_SRIGHT: return map_named_key(NamedKey::right, true);
    case KEY_HOME:
    case KEY_FIND:
    case KEY_A1: return map_named_key(NamedKey::home);
    case KEY_SHOME: return map_named_key(NamedKey::home, true);
    case KEY_END:
    case KEY_SELECT:
    case KEY_C1: return map_named_key(NamedKey::end);
    case KEY_PPAGE:
    case KEY_A3: return map_named_key(NamedKey::page_up);
    case KEY_NPAGE:
    case KEY_C3: return map_named_key(NamedKey::page_down);
    case KEY_IC: return map_named_key(NamedKey::insert);
    case KEY_SIC: return map_named_key(NamedKey::insert, true);
    case KEY_DC: return map_named_key(NamedKey::del);
    case KEY_SDC: return map_named_key(NamedKey::del, true);
    case KEY_BACKSPACE: return map_named_key(NamedKey::backspace);
    case KEY_ENTER: return map_named_key(NamedKey::enter);
    case KEY_BTAB: return map_named_key(NamedKey::tab, true);
    default: break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(12)) {
    const int n = code - KEY_F(1);
    return map_named_key(static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + n));
  }
  for (const KeyBinding& b : g_modified_bindings)
    if (b.code == code) return map_named_key(b.key, b.shift, b.ctrl);
  return std::nullopt;
}

}  // namespace

TtyFrontEnd::TtyFrontEnd(TtyOptions options, KeyScript script)
    : options_(options), script_(std::move(script)) {}

TtyFrontEnd::~TtyFrontEnd() { stop(); }

bool TtyFrontEnd::start(std::string& error) {
  if (started_) return true;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "--display=tty needs a terminal on standard input and output";
    return false;
  }
  // Wide characters need a UTF-8 character type; the rest of the locale
  // (numbers, messages) stays the program's.
  std::setlocale(LC_CTYPE, "");
  if (!locale_is_utf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
  if (!locale_is_utf8()) {
    error = "--display=tty needs a UTF-8 locale (C.UTF-8 is not available)";
    return false;
  }
  terminal::remember();
  set_escdelay(kEscapeDelayMs);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    error = "--display=tty cannot use this terminal (TERM is unknown?)";
    terminal::restore();
    return false;
  }
  set_term(screen);
  started_ = true;
  // Escape, attributes off, colours back, cursor shown, keypad off, main
  // screen: what a signal handler writes if the run ends there.
  terminal::set_leave_sequence(capability("sgr0") + capability("op") + capability("cnorm") +
                               capability("rmkx") + capability("rmcup"));
  set_escdelay(kEscapeDelayMs);
  cbreak();  // Ctrl+C, Ctrl+Z and Ctrl+\ stay signals
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // Ctrl+S and Ctrl+Q are keys of the line editor, not flow control.
  struct termios modes {};
  if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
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
  find_modified_keys();
  take_terminal_size();
  return true;
}

// A resize while ncurses was not listening (before its SIGWINCH handler was
// installed, or between two reads) sends a signal nobody catches: the size
// is taken as it is now on every wake, not only when a resize is reported.
void TtyFrontEnd::take_terminal_size() {
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS))
    resizeterm(size.ws_row, size.ws_col);
}

void TtyFrontEnd::stop() {
  if (!started_) return;
  started_ = false;
  endwin();
  terminal::clear_leave_sequence();
  terminal::restore();
  // What the program last wrote to its console stays readable on the
  // terminal's own screen.
  ConsoleEcho out;
  ConsoleEcho err;
  for (const ConsoleTail::Piece& p : tail_.pieces()) {
    ConsoleEcho& echo = p.handle == 2 ? err : out;
    const std::string text = echo.feed(p.bytes);
    std::fwrite(text.data(), 1, text.size(), p.handle == 2 ? stderr : stdout);
    std::fflush(p.handle == 2 ? stderr : stdout);
  }
  const std::string o = out.finish();
  std::fwrite(o.data(), 1, o.size(), stdout);
  const std::string e = err.finish();
  std::fwrite(e.data(), 1, e.size(), stderr);
  std::fflush(stdout);
  std::fflush(stderr);
}

void TtyFrontEnd::console_output(int handle, const char* bytes, size_t n) {
  tail_.add(handle, std::string_view(bytes, n));
}

void TtyFrontEnd::draw_too_small(int lines, int cols) {
  erase();
  attrset(A_NORMAL);
  const int rows = pc98::screen_rows();
  char line[160];
  std::snprintf(line, sizeof line, "The screen needs a terminal of %d x %d;", pc98::kTextColumns, rows);
  mvaddnstr(0, 0, line, cols);
  std::snprintf(line, sizeof line, "this one is %d x %d. Please make it larger.", cols, lines);
  mvaddnstr(1, 0, line, cols);
  mvaddnstr(2, 0, "(Ctrl+C ends the program.)", cols);
  curs_set(0);
  refresh();
}

void TtyFrontEnd::draw() {
  const int rows = pc98::screen_rows();
  if (LINES < rows || COLS < pc98::kTextColumns) {
    draw_too_small(LINES, COLS);
    return;
  }
  const std::vector<TtyCell> cells =
      compose_tty_screen(blink_phase_on(steady_ms()), options_.graphics);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < pc98::kTextColumns; ++c) {
      const TtyCell& cell = cells[static_cast<size_t>(r) * pc98::kTextColumns + c];
      if (cell.text.empty()) continue;  // covered by the wide character before
      std::wstring text(cell.text.begin(), cell.text.end());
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
      } else if (cell.inverse) {
        attrs |= A_REVERSE;
      }
      cchar_t cc;
      setcchar(&cc, text.c_str(), attrs, pair, nullptr);
      mvadd_wch(r, c, &cc);
    }
  }
  // Anything the terminal has beyond the screen stays blank.
  attrset(A_NORMAL);
  for (int r = 0; r < LINES; ++r) {
    if (r < rows) {
      if (COLS > pc98::kTextColumns) {
        move(r, pc98::kTextColumns);
        clrtoeol();
      }
    } else {
      move(r, 0);
      clrtoeol();
    }
  }
  const pc98::TextCursor cursor = pc98::text_cursor();
  if (cursor.visible && cursor.row() < rows) {
    curs_set(1);
    move(cursor.row(), cursor.column());
  } else {
    curs_set(0);
  }
  refresh();
}

void TtyFrontEnd::take_input(int status, unsigned int wch) {
  std::vector<Pc98Key> keys;
  if (status == KEY_CODE_YES) {
    if (const auto k = map_curses_key(static_cast<int>(wch))) keys.push_back(*k);
  } else {
    keys = map_terminal_char(static_cast<char32_t>(wch));
  }
  for (const Pc98Key& k : keys) {
    pending_codes_.push_back(k.code);
    pending_shift_.push_back(k.shift);
  }
}

void TtyFrontEnd::wait_for_key() {
  if (!started_) throw pc98::ProgramEnd{exit_status::kNobodyCanType, true};
  if (type_scripted_key(script_)) return;
  for (;;) {
    if (!pending_codes_.empty()) {
      // One key a wait: keys typed ahead wait in the terminal, so none is
      // lost when the program empties the keyboard buffer.
      pc98::keyboard_push(pending_codes_.front(), pending_shift_.front());
      pending_codes_.erase(pending_codes_.begin());
      pending_shift_.erase(pending_shift_.begin());
      return;
    }
    take_terminal_size();
    draw();
    const bool too_small = LINES < pc98::screen_rows() || COLS < pc98::kTextColumns;
    const bool blinking = !too_small && screen_has_blink();
    const int timeout_ms = blinking ? ms_to_blink_change(steady_ms()) + 1 : -1;
    timeout(timeout_ms);
    const uint64_t before = steady_ms();
    wint_t wch = 0;
    const int status = get_wch(&wch);
    if (status == ERR) {
      // A timeout for the blink is normal; an immediate error again and
      // again means the terminal has gone.
      const bool early = timeout_ms < 0 || steady_ms() - before + 5 < static_cast<uint64_t>(timeout_ms);
      if (early && ++read_errors_ >= 3) throw pc98::ProgramEnd{exit_status::kTerminalLost, true};
      continue;
    }
    read_errors_ = 0;
    if (status == KEY_CODE_YES && wch == KEY_RESIZE) continue;  // redrawn at the top
    if (too_small) continue;  // nobody can see what a key would do
    take_input(status, wch);
  }
}

std::unique_ptr<HostFrontEnd> make_tty_front_end(const FrontEndSettings& settings) {
  TtyOptions options;
  if (settings.options != nullptr) options.graphics = settings.options->graphics_in_terminal;
  return std::make_unique<TtyFrontEnd>(options, settings.keys);
}

}  // namespace host
