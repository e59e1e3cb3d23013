// The screen's words: the text screen's cells, and the plane's characters
// (text put large, then glyphs of scale 1) in the cells the text screen
// leaves blank.
#include "host/screen_words.h"

#include <cstdint>

#include "host/plane_text.h"
#include "pc98/bios.h"
#include "pc98/charset.h"
#include "pc98/lio.h"
#include "pc98/screen_text.h"
#include "pc98/text_cell.h"
#include "pc98/utf8.h"

namespace host {
namespace {

// A cell where the text screen shows nothing but the plane behind it.
bool shows_only_the_plane(int row, int column, const std::vector<std::string>& cells) {
  if (column < 0 || column >= pc98::kTextColumns) return false;
  if (cells[static_cast<size_t>(column)] != " ") return false;
  namespace attr = pc98::attr;
  const uint8_t a = pc98::text_attr_at(row, column);
  return (a & (attr::kReverse | attr::kUnderline | attr::kVerticalLine)) == 0;
}

}  // namespace

std::vector<std::string> screen_word_lines() {
  const int rows = pc98::screen_rows();
  std::vector<uint8_t> dots;
  read_plane_dots(dots);
  const int cell_height = pc98::kGraphicsHeight / rows;
  std::vector<PlaneChar> plane = take_large_text(dots, cell_height, pc98::pattern_puts());
  for (const PlaneChar& c : take_plane_text(dots, cell_height)) plane.push_back(c);

  std::vector<std::vector<std::string>> cells(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    auto& row = cells[static_cast<size_t>(r)];
    for (int c = 0; c < pc98::kTextColumns; ++c) row.push_back(pc98::cell_text(r, c).utf8);
  }
  for (const PlaneChar& p : plane) {
    if (p.row < 0 || p.row >= rows) continue;
    auto& row = cells[static_cast<size_t>(p.row)];
    if (!shows_only_the_plane(p.row, p.column, row)) continue;
    if (p.columns == 2 && !shows_only_the_plane(p.row, p.column + 1, row)) continue;
    std::string text;
    pc98::utf8_append(text, p.ch);
    if (p.columns == 2) {
      // Two columns as the text screen writes a two-cell character.
      if (!pc98::unicode_is_wide(p.ch)) text.push_back(' ');
      row[static_cast<size_t>(p.column) + 1].clear();
    } else if (pc98::unicode_is_wide(p.ch)) {
      continue;  // would push the rest of the row one column on
    }
    row[static_cast<size_t>(p.column)] = text;
  }

  std::vector<std::string> lines;
  for (const auto& row : cells) {
    std::string line;
    for (const std::string& cell : row) line += cell;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string screen_words() {
  std::vector<std::string> lines = screen_word_lines();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace host
