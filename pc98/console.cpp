// The console driver: the DOS console byte stream into text VRAM, with its
// own cursor, Shift-JIS pairs as cells, escape sequences and scrolling.
#include "pc98/console.h"

#include <algorithm>
#include <array>

#include "pc98/bios.h"
#include "pc98/charset.h"
#include "pc98/memory.h"
#include "pc98/text_cell.h"

namespace pc98 {
namespace {

constexpr size_t kMaxParams = 16;
// ESC[30m-37m (black, red, green, yellow, blue, magenta, cyan, white) as the
// attribute's colour bits: bit 5 blue, 6 red, 7 green.
constexpr uint8_t kColourBits[8] = {0x00, 0x40, 0x80, 0xC0, 0x20, 0x60, 0xA0, 0xE0};

enum class Parse {
  kText,        // ordinary bytes
  kTrail,       // a lead byte waits for its trail byte
  kEscape,      // after ESC
  kEscIntermediate,  // ESC followed by bytes 20h-2Fh, until a final byte
  kCsi,         // after ESC [
  kLocateRow,   // ESC = waits for the row byte
  kLocateColumn,  // ESC = row waits for the column byte
};

struct Console {
  int row = 0;
  int column = 0;    // 80: the line is full, the next character wraps first
  uint8_t attr = kConsoleDefaultAttr;
  int saved_row = 0;
  int saved_column = 0;
  Parse state = Parse::kText;
  uint8_t lead = 0;
  uint8_t locate_row = 0;
  char csi_private = 0;                 // '>' or '?' after ESC [, else 0
  std::array<int, kMaxParams> params{};
  size_t param_count = 0;               // parameters begun so far
};
Console& con() {
  static Console c;
  return c;
}

// The console's last row, read from the work area each time and kept inside
// the 25 rows of text VRAM.
int last_row() { return std::clamp(last_text_row(), 0, kTextVramRows - 1); }

// Blank cells [from, to) counted in cells from the top left, with E1h.
void blank_cells(int from, int to) {
  for (int i = from; i < to; ++i) {
    const auto off = static_cast<uint16_t>(i * 2);
    pokew(kTextCodeSeg, off, kBlankCode);
    pokew(kTextAttrSeg, off, kConsoleDefaultAttr);
  }
}

// Rows 1..last move up one; the last row takes blanks.
void scroll_up() {
  const int last = last_row();
  for (int plane : {kTextCodeSeg, kTextAttrSeg}) {
    uint8_t* base = host_ptr(far_ptr(static_cast<uint16_t>(plane), 0));
    std::copy(base + kTextColumns * 2, base + (last + 1) * kTextColumns * 2, base);
  }
  blank_cells(last * kTextColumns, (last + 1) * kTextColumns);
}

void line_feed() {
  Console& c = con();
  if (c.row >= last_row()) {
    scroll_up();
    c.row = last_row();
  } else {
    ++c.row;
  }
}

// Before a character of `cells` cells: a full line, or a two-cell character
// that would start at the last column, continues at the start of the next line.
void make_room(int cells) {
  Console& c = con();
  if (c.column + cells > kTextColumns) {
    c.column = 0;
    line_feed();
  }
}

void put_one_cell(uint16_t code) {
  Console& c = con();
  make_room(1);
  put_text_cell(c.row, c.column, code, c.attr);
  ++c.column;
}

void put_pair(uint8_t s1, uint8_t s2) {
  // The machine's own Shift-JIS to JIS arithmetic, for every pair the
  // console takes (rows outside JIS X 0208 included).
  const uint16_t jis = sjis_pair_to_jis_arithmetic(s1, s2);
  const uint16_t word = jis_to_cell_code(jis);
  if (jis_row_is_one_cell(jis >> 8)) {
    put_one_cell(word);
    return;
  }
  Console& c = con();
  make_room(2);
  put_text_cell(c.row, c.column, word, c.attr);
  put_text_cell(c.row, c.column + 1, static_cast<uint16_t>(word | kRightHalfBit), c.attr);
  c.column += 2;
}

void set_cursor(int row, int column) {
  Console& c = con();
  c.row = std::clamp(row, 0, last_row());
  c.column = std::clamp(column, 0, kTextColumns - 1);
}

int param(size_t i, int fallback) {
  const Console& c = con();
  return i < c.param_count ? c.params[i] : fallback;
}
// Cursor-movement counts: absent or 0 means 1.
int count_param(size_t i) { return std::max(param(i, 1), 1); }

void select_rendition() {
  Console& c = con();
  uint8_t a = kConsoleDefaultAttr;
  const size_t n = std::max<size_t>(c.param_count, 1);
  for (size_t i = 0; i < n; ++i) {
    const int p = param(i, 0);
    switch (p) {
      case 0: a = kConsoleDefaultAttr; break;
      case 2: a |= attr::kVerticalLine; break;
      case 4: a |= attr::kUnderline; break;
      case 5: a |= attr::kBlink; break;
      case 7: a |= attr::kReverse; break;
      case 8: a &= static_cast<uint8_t>(~attr::kVisible); break;
      default:
        if (p >= 30 && p <= 37) a = static_cast<uint8_t>((a & 0x1F) | kColourBits[p - 30]);
        break;  // other renditions are not the console's
    }
  }
  c.attr = a;
}

void erase_display(int mode) {
  Console& c = con();
  const int here = c.row * kTextColumns + std::min(c.column, kTextColumns - 1);
  const int end = (last_row() + 1) * kTextColumns;
  switch (mode) {
    case 0: blank_cells(here, end); break;
    case 1: blank_cells(0, here + 1); break;
    case 2: console_clear_screen(); break;
    default: break;
  }
}

void erase_line(int mode) {
  Console& c = con();
  const int start = c.row * kTextColumns;
  const int here = start + std::min(c.column, kTextColumns - 1);
  switch (mode) {
    case 0: blank_cells(here, start + kTextColumns); break;
    case 1: blank_cells(start, here + 1); break;
    case 2: blank_cells(start, start + kTextColumns); break;
    default: break;
  }
}

void run_csi(uint8_t final_byte) {
  Console& c = con();
  if (c.csi_private != 0) return;  // ESC[>..h/l, ESC[?..h/l: modes we do not keep
  const int col = std::min(c.column, kTextColumns - 1);
  switch (final_byte) {
    case 'm': select_rendition(); break;
    case 'J': erase_display(param(0, 0)); break;
    case 'K': erase_line(param(0, 0)); break;
    case 'H':
    case 'f': set_cursor(count_param(0) - 1, count_param(1) - 1); break;
    case 'A': set_cursor(c.row - count_param(0), col); break;
    case 'B': set_cursor(c.row + count_param(0), col); break;
    case 'C': set_cursor(c.row, col + count_param(0)); break;
    case 'D': set_cursor(c.row, col - count_param(0)); break;
    case 's':
      c.saved_row = c.row;
      c.saved_column = col;
      break;
    case 'u': set_cursor(c.saved_row, c.saved_column); break;
    default: break;  // anything else is consumed and ignored
  }
}

void begin_csi() {
  Console& c = con();
  c.state = Parse::kCsi;
  c.csi_private = 0;
  c.param_count = 0;
  c.params.fill(0);
}

void text_byte(uint8_t b) {
  Console& c = con();
  switch (b) {
    case 0x0D: c.column = 0; return;
    case 0x0A:
      c.column = std::min(c.column, kTextColumns - 1);
      line_feed();
      return;
    case 0x08:
      c.column = std::max(std::min(c.column, kTextColumns - 1) - 1, 0);
      return;
    case 0x09:
      c.column = std::min((c.column / 8 + 1) * 8, kTextColumns);
      return;
    case 0x1B: c.state = Parse::kEscape; return;
    default: break;
  }
  if (b < 0x20 || b == 0x7F) return;  // BEL and other control codes show nothing
  if (sjis_is_lead(b)) {
    c.lead = b;
    c.state = Parse::kTrail;
    return;
  }
  put_one_cell(b);
}

void feed(uint8_t b) {
  Console& c = con();
  switch (c.state) {
    case Parse::kText:
      text_byte(b);
      return;
    case Parse::kTrail:
      c.state = Parse::kText;
      if (b >= 0x40 && b <= 0xFC && b != 0x7F) {
        put_pair(c.lead, b);
      } else {
        text_byte(b);  // a lead byte without a trail shows nothing
      }
      return;
    case Parse::kEscape:
      switch (b) {
        case '[': begin_csi(); return;
        case '=': c.state = Parse::kLocateRow; return;
        case '*':
          c.state = Parse::kText;
          console_clear_screen();
          return;
        case 0x1B: return;  // a new escape
        default:
          c.state = (b >= 0x20 && b <= 0x2F) ? Parse::kEscIntermediate : Parse::kText;
          return;
      }
    case Parse::kEscIntermediate:
      if (b == 0x1B) {
        c.state = Parse::kEscape;
      } else if (b < 0x20 || b > 0x2F) {
        c.state = Parse::kText;
      }
      return;
    case Parse::kLocateRow:
      c.locate_row = b;
      c.state = Parse::kLocateColumn;
      return;
    case Parse::kLocateColumn:
      c.state = Parse::kText;
      set_cursor(c.locate_row - 0x20, b - 0x20);
      return;
    case Parse::kCsi:
      if (b >= '0' && b <= '9') {
        if (c.param_count == 0) c.param_count = 1;
        if (c.param_count <= kMaxParams) {
          int& p = c.params[c.param_count - 1];
          p = std::min(p * 10 + (b - '0'), 9999);
        }
      } else if (b == ';') {
        if (c.param_count == 0) c.param_count = 1;
        if (c.param_count < kMaxParams) ++c.param_count;
      } else if ((b == '>' || b == '?') && c.param_count == 0) {
        c.csi_private = static_cast<char>(b);
      } else if (b >= 0x20 && b <= 0x3F) {
        // other parameter and intermediate bytes: part of the sequence
      } else if (b >= 0x40 && b <= 0x7E) {
        c.state = Parse::kText;
        run_csi(b);
      } else {
        // A broken sequence ends here; the byte is taken as it stands.
        c.state = Parse::kText;
        text_byte(b);
      }
      return;
  }
}

}  // namespace

void console_write(const char* bytes, size_t n) {
  Console& c = con();
  for (size_t i = 0; i < n; ++i) feed(static_cast<uint8_t>(bytes[i]));
  place_text_cursor(c.row, std::min(c.column, kTextColumns - 1));
}

int console_row() { return con().row; }
int console_column() { return std::min(con().column, kTextColumns - 1); }
uint8_t console_attribute() { return con().attr; }

void console_clear_screen() {
  Console& c = con();
  blank_cells(0, (last_row() + 1) * kTextColumns);
  c.row = 0;
  c.column = 0;
  place_text_cursor(0, 0);
}

void console_reset() {
  con() = Console{};
  blank_cells(0, kTextVramRows * kTextColumns);  // the screen DOS leaves after start-up
  place_text_cursor(0, 0);
}

}  // namespace pc98
