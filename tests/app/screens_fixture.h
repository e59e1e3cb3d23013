// Shared set-up for the screen tests of the application: a fresh machine and
// program, a March with figures, scripted keys, and snapshots of the screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "program/app/colours.h"
#include "program/app/stats.h"
#include "pc98/bios.h"
#include "pc98/cpu.h"
#include "pc98/lio.h"
#include "tests/app/log_fixture.h"
#include "tests/support/scripted_front_end.h"
#include "program/textui/cells.h"
#include "program/textui/window.h"
#include "tests/support/transcript.h"

namespace screens_testing {

namespace key = pc98::key;

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_fixture::reset_program();
    stats.month = 3;
    stats.prev_month = 2;
    stats.today_month = 3;
    stats.today_day = 10;
    stats.current = MonthTotals{1000, 100, 2000, 10, 5};
    stats.previous = MonthTotals{2500, 200, 4000, 20, 20};
    stats.daily_fee[1] = 400;
    stats.daily_charge[2] = 260;
    banner_colour = 4;
    frame_colour = 5;
  }
  // Windows left open by a run that ended inside the menu go too.
  void TearDown() override { window_stack_reset(); }

  void type_char(char c) { keys.type(pc98::key_code_for_char(static_cast<uint8_t>(c))); }
  void type_chars(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) type_char(*p);
  }

  // The codes and attributes of every text cell.
  static std::vector<uint16_t> text_screen() {
    std::vector<uint16_t> v;
    for (int r = 0; r <= text_last_row(); ++r)
      for (int c = 0; c < kTextColumns; ++c) {
        v.push_back(read_cell_code(r, c));
        v.push_back(read_cell_attr(r, c));
      }
    return v;
  }
  // The colour of every dot of the graphics plane.
  static std::vector<uint8_t> graphics_plane() {
    std::vector<uint8_t> v;
    v.reserve(pc98::kGraphicsWidth * pc98::kGraphicsHeight);
    for (int y = 0; y < pc98::kGraphicsHeight; ++y)
      for (int x = 0; x < pc98::kGraphicsWidth; ++x) v.push_back(pc98::graphics_dot(x, y));
    return v;
  }
  // Dots of a colour inside a rectangle (both corners included).
  static int dots_of(uint8_t colour, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += pc98::graphics_dot(x, y) == colour;
    return n;
  }
  static int set_dots() {
    return pc98::kGraphicsWidth * pc98::kGraphicsHeight - dots_of(0, 0, 0, 639, 399);
  }

  // The eighteen vectors that the graphics BIOS start changes.
  static std::vector<uint32_t> graphics_vectors() {
    std::vector<uint32_t> v;
    for (int n = 0xA0; n <= 0xAF; ++n) v.push_back(pc98::get_vector(static_cast<uint8_t>(n)).linear());
    v.push_back(pc98::get_vector(0xCE).linear());
    v.push_back(pc98::get_vector(0xC5).linear());
    return v;
  }

  testing_support::ScriptedFrontEnd keys;
  testing_support::TranscriptCapture transcript_capture_;  // what the program printed
};

}  // namespace screens_testing
