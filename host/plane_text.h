// Text the graphics plane carries: glyphs of the character generator put on
// it as patterns (the graphs' scale labels, large text of scale 1), found by
// their dots so that a terminal without pictures, and the screen's words
// (host/screen_words.h), can show them as characters.
#pragma once
#include <cstdint>
#include <vector>

#include "pc98/lio.h"

namespace host {

// One character found on the plane: the terminal cell it shows in (the cell
// that holds the middle of its glyph's left 8 dots), its colour, and 1 or 2
// columns (8 or 16 dots wide).
struct PlaneChar {
  int row = 0;
  int column = 0;
  char32_t ch = 0;
  uint8_t colour = 7;
  int columns = 1;
  bool operator==(const PlaneChar&) const = default;
};

// The graphics plane as 640 x 400 colour numbers, row by row.
void read_plane_dots(std::vector<uint8_t>& dots);

// Finds, at any dot position, 8 x 16 one-byte glyphs (letters, digits,
// signs, kana) and 16 x 16 JIS glyphs (no line pieces) that stand on the
// plane exactly: the glyph's box holds its dots in one colour and black
// elsewhere, and no dot outside the box touches them (a line through a box
// is no character). dots: 640 x 400 colour numbers row by row; the dots of
// each glyph found are cleared to black, so what remains is the rest of the
// picture. cell_height: 16 or 20 dots a text row.
std::vector<PlaneChar> take_plane_text(std::vector<uint8_t>& dots, int cell_height);

// Text put large: of the patterns the graphics BIOS put (pc98/lio.h), those
// that are a glyph of the character generator enlarged (each dot a block of
// 2 to 8 by 2 to 8 dots, 1 by 2 or more, or more by 1) and that the plane
// still shows exactly, in the pattern's colours. Each is one character in
// the cell that holds the middle of its box's left eighth (its first dot
// column, as a glyph of scale 1 is placed), one or two columns as the glyph
// is 8 or 16 dots wide; its box's dots are cleared to black.
std::vector<PlaneChar> take_large_text(std::vector<uint8_t>& dots, int cell_height,
                                       const std::vector<pc98::PatternPut>& puts);

}  // namespace host
