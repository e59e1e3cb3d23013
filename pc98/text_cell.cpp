// Text VRAM cells read and written through the address space.
#include "pc98/text_cell.h"

#include "pc98/memory.h"

namespace pc98 {

// Both planes share one offset per cell, computed with no range check, so row and column must be
// valid before any read or write here.
uint16_t text_code_at(int row, int column) {
  return peekw(kTextCodeSeg, text_cell_offset(row, column));
}

uint8_t text_attr_at(int row, int column) {
  return peekb(kTextAttrSeg, text_cell_offset(row, column));
}

void put_text_cell(int row, int column, uint16_t code, uint8_t attribute) {
  const uint16_t off = text_cell_offset(row, column);
  pokew(kTextCodeSeg, off, code);
  pokew(kTextAttrSeg, off, attribute);
}

bool two_cell_pair_at(int row, int column) {
  // Column 79 is refused because the offset after it is column 0 of the next row.
  if (column < 0 || column >= kTextColumns - 1) return false;
  const uint16_t code = text_code_at(row, column);
  return cell_kind(code) == CellKind::kLeftHalf &&
         text_code_at(row, column + 1) == (code | kRightHalfBit);
}

}  // namespace pc98
