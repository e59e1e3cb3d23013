// Composing the terminal's cells from text VRAM and the graphics plane.
#include "host/tty/tty_screen.h"

#include <array>
#include <cstring>

#include "host/tty/ambiguous_width.h"
#include "host/plane_text.h"
#include "pc98/bios.h"
#include "pc98/charset.h"
#include "pc98/lio.h"
#include "pc98/screen.h"
#include "pc98/screen_text.h"
#include "pc98/text_cell.h"

namespace host {
namespace {

bool is_blank_text(const std::u32string& t) { return t.empty() || t == U" "; }

// Braille dot bit of the block at (bx, by), bx 0-1 across, by 0-3 down.
constexpr uint8_t braille_bit(int bx, int by) {
  if (by < 3) return static_cast<uint8_t>(bx == 0 ? 1 << by : 1 << (by + 3));
  return bx == 0 ? 0x40 : 0x80;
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
  // Black behind a quarter of the cell or more stays the background: a
  // stroke that covers most of a cell shows as its dots on black, not as a
  // block of its colour with black dots (an inverted cell).
  if (count[0] * 4 >= 8 * cell_height) bg = 0;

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

PlaneCells compose_plane_cells(int cell_height) {
  PlaneCells plane;
  plane.cell_height = cell_height;
  std::vector<uint8_t> dots;
  read_plane_dots(dots);
  plane.text = take_plane_text(dots, cell_height);  // the rest stays braille
  const int rows = pc98::kGraphicsHeight / cell_height;
  plane.braille.resize(static_cast<size_t>(rows) * pc98::kTextColumns);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < pc98::kTextColumns; ++c)
      plane.braille[static_cast<size_t>(r) * pc98::kTextColumns + c] = braille_for_cell(dots, r, c, cell_height);
  return plane;
}

const PlaneCells& PlaneCellsCache::current() {
  const int cell_height = pc98::kGraphicsHeight / pc98::screen_rows();
  bool same = cells_.cell_height == cell_height && planes_.size() == 3 * size_t{pc98::kPlaneBytes};
  for (int p = 0; p < 3 && same; ++p)
    same = std::memcmp(planes_.data() + static_cast<size_t>(p) * pc98::kPlaneBytes, pc98::graphics_plane(p),
                       pc98::kPlaneBytes) == 0;
  if (same) return cells_;
  planes_.resize(3 * size_t{pc98::kPlaneBytes});
  for (int p = 0; p < 3; ++p)
    std::memcpy(planes_.data() + static_cast<size_t>(p) * pc98::kPlaneBytes, pc98::graphics_plane(p),
                pc98::kPlaneBytes);
  cells_ = compose_plane_cells(cell_height);
  return cells_;
}

std::vector<TtyCell> compose_tty_screen(bool blink_on, bool graphics, bool ambiguous_wide) {
  if (!graphics) return compose_tty_screen(blink_on, nullptr, ambiguous_wide);
  const PlaneCells plane = compose_plane_cells(pc98::kGraphicsHeight / pc98::screen_rows());
  return compose_tty_screen(blink_on, &plane, ambiguous_wide);
}

std::vector<TtyCell> compose_tty_screen(bool blink_on, const PlaneCells* plane, bool ambiguous_wide) {
  const int rows = pc98::screen_rows();
  const bool graphics = plane != nullptr && plane->cell_height * rows == pc98::kGraphicsHeight;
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
          // A terminal that draws ambiguous-width characters wide gets a
          // stand-in that fills both cells.
          if (glyph_shown && ambiguous_wide && is_ambiguous_width(ct.ch)) {
            const std::u32string s = two_column_stand_in(ct.ch);
            text = s.substr(0, 1);
            wide = s.size() == 1;
          }
        } else if (!wide && glyph_shown) {
          text = std::u32string(1, ct.ch);  // a narrow character still fits the last column
        }
      } else if (ct.columns == 1 && glyph_shown) {
        // One cell: where the terminal would draw it two columns wide, a
        // stand-in of one column keeps the cells behind it in place.
        text = std::u32string(1, ambiguous_wide ? one_column_stand_in(ct.ch) : ct.ch);
      }

      BrailleCell behind;
      if (graphics) behind = plane->braille[static_cast<size_t>(r) * pc98::kTextColumns + c];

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
        text = std::u32string(1, ambiguous_wide ? one_column_stand_in(U'\u2502') : U'\u2502');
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
  // Characters on the graphics plane show in their cells where the text
  // screen shows nothing there but the plane.
  auto free_cell = [&](int r, int c) {
    if (r < 0 || r >= rows || c < 0 || c >= pc98::kTextColumns) return false;
    const TtyCell& cell = cells[static_cast<size_t>(r) * pc98::kTextColumns + c];
    const bool plane_only = cell.text == U" " || (cell.text.size() == 1 && cell.text[0] >= 0x2800 &&
                                                  cell.text[0] <= 0x28FF);
    return plane_only && !cell.inverse && !cell.underline;
  };
  const std::vector<PlaneChar> no_text;
  for (const PlaneChar& p : graphics ? plane->text : no_text) {
    if (!free_cell(p.row, p.column) || (p.columns == 2 && !free_cell(p.row, p.column + 1))) continue;
    // Where the terminal draws the character one column wide, the second
    // column keeps what it shows.
    const bool wide = p.columns == 2 && pc98::unicode_is_wide(p.ch);
    if (p.columns == 1 && pc98::unicode_is_wide(p.ch)) continue;
    if (ambiguous_wide && is_ambiguous_width(p.ch)) continue;
    TtyCell& cell = cells[static_cast<size_t>(p.row) * pc98::kTextColumns + p.column];
    cell.text = std::u32string(1, p.ch);
    cell.fg = p.colour == cell.bg ? (cell.bg == 0 ? 7 : 0) : p.colour;
    if (wide) {
      TtyCell& right = cells[static_cast<size_t>(p.row) * pc98::kTextColumns + p.column + 1];
      right.text.clear();
      right.bg = cell.bg;
    }
  }
  return cells;
}

PicturePlace place_picture(int lines, int cols, int cell_width, int cell_height) {
  PicturePlace place;
  if (cell_width <= 0 || cell_height <= 0) {
    // Dots per cell not known: the top left corner, if the terminal is at
    // least the text screen's size.
    place.fits = lines > pc98::kTextVramRows && cols >= pc98::kTextColumns;
    return place;
  }
  const int need_cols = (pc98::kScreenWidth + cell_width - 1) / cell_width;
  const int need_lines = (pc98::kScreenHeight + cell_height - 1) / cell_height;
  // One line more than the picture: a terminal that scrolls after a sixel
  // image at the bottom never scrolls it away.
  place.fits = cols >= need_cols && lines > need_lines;
  if (!place.fits) return place;
  place.row = (lines - need_lines - 1) / 2;
  place.column = (cols - need_cols) / 2;
  return place;
}

}  // namespace host
