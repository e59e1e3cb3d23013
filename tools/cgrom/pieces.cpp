// The machine's own graphic characters drawn from their shapes: line pieces
// with thin, thick and double strokes, rounded corners, diagonals, blocks and
// triangles, at any cell size.
#include <array>
#include <cstdint>

#include "tools/cgrom/pieces.h"

namespace cgrom_tool {
namespace {

// Stroke weights of one arm of a line piece (0: no arm).
constexpr uint8_t kThin = 1, kThick = 2, kDouble = 3;

// Arms packed as up | down << 2 | left << 4 | right << 6; a dashed piece
// carries its dash count separately.
constexpr uint8_t arms(uint8_t up, uint8_t down, uint8_t left, uint8_t right) {
  return static_cast<uint8_t>(up | down << 2 | left << 4 | right << 6);
}

// U+2500 to U+254B, in Unicode's order.
constexpr std::array<uint8_t, 0x4C> kLightHeavy = {
    arms(0, 0, 1, 1), arms(0, 0, 2, 2), arms(1, 1, 0, 0), arms(2, 2, 0, 0),  // ─━│┃
    arms(0, 0, 1, 1), arms(0, 0, 2, 2), arms(1, 1, 0, 0), arms(2, 2, 0, 0),  // ┄┅┆┇
    arms(0, 0, 1, 1), arms(0, 0, 2, 2), arms(1, 1, 0, 0), arms(2, 2, 0, 0),  // ┈┉┊┋
    arms(0, 1, 0, 1), arms(0, 1, 0, 2), arms(0, 2, 0, 1), arms(0, 2, 0, 2),  // ┌┍┎┏
    arms(0, 1, 1, 0), arms(0, 1, 2, 0), arms(0, 2, 1, 0), arms(0, 2, 2, 0),  // ┐┑┒┓
    arms(1, 0, 0, 1), arms(1, 0, 0, 2), arms(2, 0, 0, 1), arms(2, 0, 0, 2),  // └┕┖┗
    arms(1, 0, 1, 0), arms(1, 0, 2, 0), arms(2, 0, 1, 0), arms(2, 0, 2, 0),  // ┘┙┚┛
    arms(1, 1, 0, 1), arms(1, 1, 0, 2), arms(2, 1, 0, 1), arms(1, 2, 0, 1),  // ├┝┞┟
    arms(2, 2, 0, 1), arms(2, 1, 0, 2), arms(1, 2, 0, 2), arms(2, 2, 0, 2),  // ┠┡┢┣
    arms(1, 1, 1, 0), arms(1, 1, 2, 0), arms(2, 1, 1, 0), arms(1, 2, 1, 0),  // ┤┥┦┧
    arms(2, 2, 1, 0), arms(2, 1, 2, 0), arms(1, 2, 2, 0), arms(2, 2, 2, 0),  // ┨┩┪┫
    arms(0, 1, 1, 1), arms(0, 1, 2, 1), arms(0, 1, 1, 2), arms(0, 1, 2, 2),  // ┬┭┮┯
    arms(0, 2, 1, 1), arms(0, 2, 2, 1), arms(0, 2, 1, 2), arms(0, 2, 2, 2),  // ┰┱┲┳
    arms(1, 0, 1, 1), arms(1, 0, 2, 1), arms(1, 0, 1, 2), arms(1, 0, 2, 2),  // ┴┵┶┷
    arms(2, 0, 1, 1), arms(2, 0, 2, 1), arms(2, 0, 1, 2), arms(2, 0, 2, 2),  // ┸┹┺┻
    arms(1, 1, 1, 1), arms(1, 1, 2, 1), arms(1, 1, 1, 2), arms(1, 1, 2, 2),  // ┼┽┾┿
    arms(2, 1, 1, 1), arms(1, 2, 1, 1), arms(2, 2, 1, 1), arms(2, 1, 2, 1),  // ╀╁╂╃
    arms(2, 1, 1, 2), arms(1, 2, 2, 1), arms(1, 2, 1, 2), arms(2, 1, 2, 2),  // ╄╅╆╇
    arms(1, 2, 2, 2), arms(2, 2, 2, 1), arms(2, 2, 1, 2), arms(2, 2, 2, 2),  // ╈╉╊╋
};

// U+2550 to U+256C, single and double strokes.
constexpr std::array<uint8_t, 0x1D> kDoubles = {
    arms(0, 0, 3, 3), arms(3, 3, 0, 0),                    // ═║
    arms(0, 1, 0, 3), arms(0, 3, 0, 1), arms(0, 3, 0, 3),  // ╒╓╔
    arms(0, 1, 3, 0), arms(0, 3, 1, 0), arms(0, 3, 3, 0),  // ╕╖╗
    arms(1, 0, 0, 3), arms(3, 0, 0, 1), arms(3, 0, 0, 3),  // ╘╙╚
    arms(1, 0, 3, 0), arms(3, 0, 1, 0), arms(3, 0, 3, 0),  // ╛╜╝
    arms(1, 1, 0, 3), arms(3, 3, 0, 1), arms(3, 3, 0, 3),  // ╞╟╠
    arms(1, 1, 3, 0), arms(3, 3, 1, 0), arms(3, 3, 3, 0),  // ╡╢╣
    arms(0, 1, 3, 3), arms(0, 3, 1, 1), arms(0, 3, 3, 3),  // ╤╥╦
    arms(1, 0, 3, 3), arms(3, 0, 1, 1), arms(3, 0, 3, 3),  // ╧╨╩
    arms(1, 1, 3, 3), arms(3, 3, 1, 1), arms(3, 3, 3, 3),  // ╪╫╬
};

class Cell {
 public:
  Cell(uint8_t* rows, int width, int height)
      : rows_(rows), width_(width), height_(height), stride_((width + 7) / 8) {}
  int width() const { return width_; }
  int height() const { return height_; }
  void set(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    rows_[y * stride_ + x / 8] = static_cast<uint8_t>(rows_[y * stride_ + x / 8] | (0x80 >> (x % 8)));
  }
  // Inclusive rectangle.
  void fill(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y);
  }

 private:
  uint8_t* rows_;
  int width_, height_, stride_;
};

// The dot columns (or rows) that a stroke of weight w covers around centre c.
struct Strokes {
  int count = 0;
  int at[2] = {0, 0};
};
Strokes strokes(uint8_t weight, int c) {
  switch (weight) {
    case kThin: return Strokes{1, {c, c}};
    case kThick: return Strokes{2, {c, c + 1}};
    case kDouble: return Strokes{2, {c - 1, c + 2}};
    default: return Strokes{};
  }
}

// Whether dot p of a dashed stroke of length n with `dashes` dashes is set.
bool dash_on(int p, int n, int dashes) { return dashes == 0 || (p * dashes * 2 / n) % 2 == 0; }

void draw_arms(Cell& cell, uint8_t packed, int dashes, bool rounded) {
  const int cx = cell.width() / 2 - 1;
  const int cy = cell.height() / 2 - 1;
  const uint8_t up = packed & 3, down = (packed >> 2) & 3, left = (packed >> 4) & 3,
                right = (packed >> 6) & 3;

  // Where arms meet: horizontal arms reach the outermost column of the
  // vertical strokes on their side, vertical arms the outermost row.
  int vmin = cx, vmax = cx, hmin = cy, hmax = cy;
  for (uint8_t w : {up, down}) {
    const Strokes s = strokes(w, cx);
    for (int i = 0; i < s.count; ++i) {
      vmin = s.at[i] < vmin ? s.at[i] : vmin;
      vmax = s.at[i] > vmax ? s.at[i] : vmax;
    }
  }
  for (uint8_t w : {left, right}) {
    const Strokes s = strokes(w, cy);
    for (int i = 0; i < s.count; ++i) {
      hmin = s.at[i] < hmin ? s.at[i] : hmin;
      hmax = s.at[i] > hmax ? s.at[i] : hmax;
    }
  }

  const int bend = rounded ? 2 : 0;  // a rounded corner starts its arms further out
  auto horizontal = [&](uint8_t w, int x0, int x1) {
    const Strokes s = strokes(w, cy);
    for (int i = 0; i < s.count; ++i)
      for (int x = x0; x <= x1; ++x)
        if (dash_on(x, cell.width(), dashes)) cell.set(x, s.at[i]);
  };
  auto vertical = [&](uint8_t w, int y0, int y1) {
    const Strokes s = strokes(w, cx);
    for (int i = 0; i < s.count; ++i)
      for (int y = y0; y <= y1; ++y)
        if (dash_on(y, cell.height(), dashes)) cell.set(s.at[i], y);
  };
  horizontal(left, 0, vmin - bend);
  horizontal(right, vmax + bend, cell.width() - 1);
  vertical(up, 0, hmax - bend);
  vertical(down, hmin + bend, cell.height() - 1);
  if (rounded) {  // the one dot of the bend, diagonal to both arms
    const int x = right ? cx + 1 : cx - 1;
    const int y = down ? cy + 1 : cy - 1;
    cell.set(x, y);
  }
}

void draw_diagonal(Cell& cell, bool rising) {
  const int w = cell.width(), h = cell.height();
  for (int y = 0; y < h; ++y) {
    // Every row gets the dots its span of the diagonal crosses.
    const int x0 = y * w / h, x1 = ((y + 1) * w - 1) / h;
    for (int x = x0; x <= x1; ++x) cell.set(rising ? w - 1 - x : x, y);
  }
}

// A right triangle filling half the cell, the corner named by its square side.
void draw_triangle(Cell& cell, bool bottom, bool right) {
  const int w = cell.width(), h = cell.height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Dot centres compared on the diagonal through the cell.
      const int fx = (2 * x + 1) * h, fy = (2 * y + 1) * w;
      bool in;
      if (bottom && right) in = fx + fy >= 2 * w * h;
      else if (bottom) in = fy >= fx;
      else if (right) in = fx >= fy;
      else in = fx + fy <= 2 * w * h;
      if (in) cell.set(x, y);
    }
  }
}

}  // namespace

bool draw_piece(char32_t ch, uint8_t* rows, int width, int height) {
  Cell cell(rows, width, height);
  const int w = width, h = height;
  if (ch >= 0x2500 && ch <= 0x254B) {
    const int i = static_cast<int>(ch - 0x2500);
    const int dashes = (i >= 4 && i < 8) ? 3 : (i >= 8 && i < 12) ? 4 : 0;
    draw_arms(cell, kLightHeavy[i], dashes, false);
    return true;
  }
  if (ch >= 0x2550 && ch <= 0x256C) {
    draw_arms(cell, kDoubles[ch - 0x2550], 0, false);
    return true;
  }
  switch (ch) {
    case 0x256D: draw_arms(cell, arms(0, 1, 0, 1), 0, true); return true;  // ╭
    case 0x256E: draw_arms(cell, arms(0, 1, 1, 0), 0, true); return true;  // ╮
    case 0x256F: draw_arms(cell, arms(1, 0, 1, 0), 0, true); return true;  // ╯
    case 0x2570: draw_arms(cell, arms(1, 0, 0, 1), 0, true); return true;  // ╰
    case 0x2571: draw_diagonal(cell, true); return true;                   // ╱
    case 0x2572: draw_diagonal(cell, false); return true;                  // ╲
    case 0x2573: draw_diagonal(cell, true); draw_diagonal(cell, false); return true;  // ╳
    case 0x2580: cell.fill(0, 0, w - 1, h / 2 - 1); return true;           // ▀
    case 0x2590: cell.fill(w / 2, 0, w - 1, h - 1); return true;           // ▐
    case 0x2594: cell.fill(0, 0, w - 1, h / 8 - 1); return true;           // ▔
    case 0x2595: cell.fill(w - w / 8, 0, w - 1, h - 1); return true;       // ▕
    case 0x25E2: draw_triangle(cell, true, true); return true;             // ◢
    case 0x25E3: draw_triangle(cell, true, false); return true;            // ◣
    case 0x25E4: draw_triangle(cell, false, false); return true;           // ◤
    case 0x25E5: draw_triangle(cell, false, true); return true;            // ◥
    default: break;
  }
  if (ch >= 0x2581 && ch <= 0x2588) {  // lower eighths ▁ to █
    const int k = static_cast<int>(ch - 0x2580);
    cell.fill(0, h - k * h / 8, w - 1, h - 1);
    return true;
  }
  if (ch >= 0x2589 && ch <= 0x258F) {  // left seven eighths ▉ to one eighth ▏
    const int k = static_cast<int>(0x2590 - ch);
    cell.fill(0, 0, k * w / 8 - 1, h - 1);
    return true;
  }
  return false;
}

}  // namespace cgrom_tool
