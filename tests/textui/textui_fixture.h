// Shared set-up for the toolkit tests: a fresh machine, scripted keys, and
// helpers to fill and compare text VRAM.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc98/bios.h"
#include "pc98/machine.h"
#include "tests/support/scripted_front_end.h"
#include "program/textui/cells.h"
#include "program/textui/keyboard.h"
#include "program/app/program_reset.h"
#include "program/textui/line_entry.h"
#include "program/textui/window.h"
#include "tests/support/transcript.h"

class TextUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::machine_reset();
    program_reset();
  }

  // Every cell a distinct one-byte character and attribute.
  static void fill_pattern() {
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        write_cell(r, c, static_cast<uint16_t>('!' + (r * 7 + c) % 90),
                   static_cast<uint8_t>(0x21 + ((r + c) % 7) * 0x20));
      }
    }
  }
  static void fill_blank() {
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) write_cell(r, c, kBlankCode, kAttrWhite);
  }

  // Codes and attributes of the whole 25-row screen.
  static std::vector<uint16_t> vram() {
    std::vector<uint16_t> v;
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        v.push_back(read_cell_code(r, c));
        v.push_back(read_cell_attr(r, c));
      }
    return v;
  }

  // The one-byte characters of len cells from (row, col); '#' for a cell
  // that holds something else.
  static std::string row_text(int row, int col, int len) {
    std::string s;
    for (int c = col; c < col + len; ++c) {
      const uint16_t code = read_cell_code(row, c);
      s += code < 0x100 ? static_cast<char>(code) : '#';
    }
    return s;
  }

  static int cursor_row() { return pc98::text_cursor().row(); }
  static int cursor_col() { return pc98::text_cursor().column(); }

  testing_support::ScriptedFrontEnd keys;
  testing_support::TranscriptCapture transcript_capture_;  // what the program printed
};
