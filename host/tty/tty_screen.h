// The text screen as a terminal shows it: the cells of text VRAM as
// terminal columns (wide characters, ambiguous width, blink), the graphics
// plane behind blank cells as coloured braille and as the characters it
// carries, and where a picture of the whole screen goes. No terminal is
// touched here: the front end (host/tty/tty.h) draws what this composes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/plane_text.h"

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

// What the graphics plane shows behind the text screen: the braille of each
// cell (rows x 80, row by row) and the characters the plane carries.
struct PlaneCells {
  int cell_height = 0;  // dots of a text row: 16 or 20
  std::vector<BrailleCell> braille;
  std::vector<PlaneChar> text;
};
// The plane's cells composed from its dots now, for text rows of
// cell_height dots.
PlaneCells compose_plane_cells(int cell_height);

// The plane's cells kept from one drawing to the next, composed again only
// when the plane's bytes or the text rows changed: most keys leave the
// plane as it was, and then its cells cost a comparison of its 96,000 bytes.
class PlaneCellsCache {
 public:
  const PlaneCells& current();

 private:
  std::vector<uint8_t> planes_;  // the three planes' bytes the cells are of
  PlaneCells cells_;
};

// The whole screen as terminal columns, screen_rows() rows of 80, row by row.
// blink_on false hides blinking glyphs; graphics false (or plane null)
// leaves the graphics plane out; plane: its cells as they are now.
// ambiguous_wide: the terminal draws ambiguous-width characters two columns
// wide; those of two cells are then shown over both, those of one cell by a
// stand-in of one column.
std::vector<TtyCell> compose_tty_screen(bool blink_on, const PlaneCells* plane, bool ambiguous_wide);
std::vector<TtyCell> compose_tty_screen(bool blink_on, bool graphics, bool ambiguous_wide = false);

// Where the 640 x 400 picture goes in a terminal of cols x lines cells of
// cell_width x cell_height dots (0: not known): the cell of its top left
// corner, centred; fits false when it does not fit below the last line.
struct PicturePlace {
  int row = 0;
  int column = 0;
  bool fits = false;
};
PicturePlace place_picture(int lines, int cols, int cell_width, int cell_height);

}  // namespace host
