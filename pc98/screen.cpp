// The screen as a person sees it: the graphics plane behind, the text cells
// in front drawn with the character generator and their attributes, as RGB
// pixels.
#include "pc98/screen.h"

#include <cstddef>

#include "pc98/bios.h"
#include "pc98/font.h"
#include "pc98/lio.h"
#include "pc98/text_cell.h"

namespace pc98 {
namespace {

constexpr int kGlyphRows = 16;

// The eight colours: 0 black, 1 blue, 2 red, 3 magenta, 4 green, 5 cyan,
// 6 yellow, 7 white.
constexpr uint8_t kRgb[8][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF},
};

// The 8 dot columns a text cell shows, row by row: the glyph and the byte of
// it that falls in this cell; no rows when the cell shows no dots.
struct CellGlyph {
  const uint8_t* rows;
  int stride;
  int slice;
};

CellGlyph cell_glyph(uint16_t word) {
  switch (cell_kind(word)) {
    case CellKind::kOneByte: {  // its 8 x 16 glyph
      const GlyphRows g = font_glyph(static_cast<uint16_t>(0x8000 | word));
      return CellGlyph{g.rows, g.width_bytes, 0};
    }
    case CellKind::kOneCellKanji:
    case CellKind::kLeftHalf: {
      const GlyphRows g = font_glyph(cell_code_to_jis(word));
      return CellGlyph{g.rows, g.width_bytes, 0};
    }
    case CellKind::kRightHalf: {
      // The glyph's dot columns 8-15. A glyph of one cell (rows 29h-2Bh)
      // has none, so a right half made of it shows no dots.
      const GlyphRows g = font_glyph(cell_code_to_jis(word));
      if (g.width_bytes < 2) return CellGlyph{nullptr, 0, 0};
      return CellGlyph{g.rows, g.width_bytes, 1};
    }
  }
  return CellGlyph{nullptr, 0, 0};
}

}  // namespace

void render_screen_rgb(std::vector<uint8_t>& rgb, bool blink_phase_on) {
  rgb.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3, 0);
  // The graphics plane behind.
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const uint8_t* c = kRgb[graphics_dot(x, y)];
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kScreenWidth + x) * 3];
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
    }
  }
  // The text in front: set dots take the cell's colour, clear dots let the
  // plane through.
  const int rows = screen_rows();
  const int cell_height = kScreenHeight / rows;  // 16, or 20 in 20-row mode
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const uint16_t word = text_code_at(row, column);
      const uint8_t a = text_attr_at(row, column);
      const bool shown = (a & attr::kVisible) && (blink_phase_on || !(a & attr::kBlink));
      const CellGlyph g = cell_glyph(word);
      const uint8_t* colour = kRgb[attr::colour(a)];
      for (int dy = 0; dy < cell_height; ++dy) {
        uint8_t bits = 0;
        if (shown) {
          if (dy < kGlyphRows && g.rows != nullptr) bits = g.rows[dy * g.stride + g.slice];
          if ((a & attr::kUnderline) && dy == cell_height - 1) bits = 0xFF;
          if (a & attr::kVerticalLine) bits = static_cast<uint8_t>(bits | 0x08);  // dot column 4
        }
        if (a & attr::kReverse) bits = static_cast<uint8_t>(~bits);
        const int y = row * cell_height + dy;
        for (int dx = 0; dx < 8; ++dx) {
          if (!(bits & (0x80 >> dx))) continue;
          uint8_t* p = &rgb[(static_cast<size_t>(y) * kScreenWidth + column * 8 + dx) * 3];
          p[0] = colour[0];
          p[1] = colour[1];
          p[2] = colour[2];
        }
      }
    }
  }
}

}  // namespace pc98
