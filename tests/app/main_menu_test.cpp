// The main menu and its frame: the frame's geometry and view port in every
// row mode, the key prompt, the ways the menu ends, the screen a report
// screen hands back, and a run without memory for the graphics work area.
#include "program/app/main_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc98/libc.h"
#include "pc98/libc_host.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "tests/app/screens_fixture.h"
#include "tests/support/graphics_recorder.h"
#include "program/textui/gbios.h"
#include "tests/support/transcript.h"

namespace {

using screens_testing::ScreensTest;
using testing_support::graphics_calls_of;
namespace key = pc98::key;
namespace libc = pc98::libc;

class MainMenu : public ScreensTest {};

// The code word of the first cell of a Shift-JIS pair.
uint16_t pair_code(const char* text) {
  return two_cell_code(static_cast<uint8_t>(text[0]), static_cast<uint8_t>(text[1]));
}

TEST_F(MainMenu, FrameRunsAlongTheScreenEdgesAndSetsTheViewPort) {
  struct Case {
    int rows;
    bool function_keys;
    int poked_last_row;  // -1: as the machine sets it
    int last_row;
    int16_t view_bottom;
  };
  const Case cases[] = {
      {25, false, -1, 24, 383},
      {25, true, -1, 23, 367},
      {20, false, -1, 19, 383},  // an interior of 18 rows
      {20, true, -1, 18, 367},
      {25, false, 21, 21, 399},  // any other value
  };
  for (const Case& c : cases) {
    log_fixture::reset_program();
    pc98::machine_reset(pc98::MachineConfig{c.rows, c.function_keys});
    if (c.poked_last_row >= 0) pc98::pokeb(0x60, 0x112, static_cast<uint8_t>(c.poked_last_row));
    ASSERT_EQ(start_graphics_bios(), 0);
    testing_support::record_graphics_calls();

    ASSERT_EQ(open_main_frame(), 0);
    ASSERT_NE(main_frame, nullptr);
    EXPECT_EQ(main_frame->left, 0);
    EXPECT_EQ(main_frame->top, 0);
    EXPECT_EQ(main_frame->right, 79);
    EXPECT_EQ(main_frame->bottom, c.last_row) << c.rows;
    EXPECT_EQ(main_frame->bottom - main_frame->top - 1, c.last_row - 1);

    // Blank frame pieces in reverse video in the frame colour, title on top.
    const uint16_t frame_attr = static_cast<uint16_t>(frame_colour << 5 | kAttrVisible | kAttrReverse);
    EXPECT_EQ(read_cell_attr(0, 0), frame_attr);
    EXPECT_EQ(read_cell_attr(c.last_row, 79), frame_attr);
    EXPECT_EQ(read_cell_code(c.last_row, 40), kBlankCode);
    EXPECT_EQ(read_cell_code(0, 2), 'R');
    EXPECT_EQ(read_cell_code(0, 19), '(');
    EXPECT_EQ(read_cell_code(0, 28), pair_code("専"));

    const auto colours = graphics_calls_of(0xA3);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(std::vector<int>(colours[0].block + 1, colours[0].block + 5),
              (std::vector<int>{255, 255, 255, 2}));
    const auto views = graphics_calls_of(0xA2);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].word(0), 8);
    EXPECT_EQ(views[0].word(2), 16);
    EXPECT_EQ(views[0].word(4), 631);
    EXPECT_EQ(views[0].word(6), c.view_bottom) << c.last_row;
    EXPECT_EQ(views[0].block[8], 255);
    EXPECT_EQ(views[0].block[9], 255);
    // The plane is cleared after the view port is set.
    ASSERT_EQ(testing_support::graphics_calls().size(), 3u);
    EXPECT_EQ(testing_support::graphics_calls().back().interrupt, 0xA5);

    close_main_frame();
    EXPECT_EQ(main_frame, nullptr);
    window_stack_reset();
  }
}

TEST_F(MainMenu, FrameWithoutMemoryDrawsNothing) {
  ASSERT_EQ(start_graphics_bios(), 0);
  testing_support::record_graphics_calls();
  const std::vector<uint16_t> before = text_screen();
  libc::set_malloc_failure_after(0);
  EXPECT_EQ(open_main_frame(), 1);
  libc::set_malloc_failure_after(-1);
  EXPECT_EQ(main_frame, nullptr);
  EXPECT_EQ(text_screen(), before);
  EXPECT_TRUE(graphics_calls_of(0xA2).empty());
  close_main_frame();  // nothing to close
  EXPECT_EQ(window_stack_top(), window_stack_root());
}

TEST_F(MainMenu, KeyPromptBlinksUntilAKeyThenClearsTheScreen) {
  // A key typed before the prompt is dropped: the prompt waits for a new one.
  pc98::keyboard_push(key::kReturn);
  bool looked = false;
  keys.at_next_wait([&] {
    looked = true;
    // Red rounded frame around x 53 to 76, y 2.
    EXPECT_EQ(read_cell_code(1, 52), 0x9C);
    EXPECT_EQ(read_cell_code(3, 77), 0x9F);
    EXPECT_EQ(read_cell_attr(1, 52), 2 << 5 | kAttrVisible);
    // White, blinking, reverse; the whole text stays in sight.
    const uint16_t text_attr = 7 << 5 | kAttrVisible | kAttrBlink | kAttrReverse;
    EXPECT_EQ(read_cell_code(2, 53), pair_code("何"));
    EXPECT_EQ(read_cell_attr(2, 53), text_attr);
    EXPECT_EQ(read_cell_code(2, 75), pair_code("い"));
    EXPECT_EQ(read_cell_code(2, 76), pair_code("い") | kRightHalfBit);
    EXPECT_EQ(read_cell_attr(2, 76), text_attr);
  });
  keys.type(key::kSpace);
  EXPECT_EQ(wait_any_key(), 0);
  EXPECT_TRUE(looked);
  EXPECT_EQ(keys.waits(), 1);
  EXPECT_EQ(pc98::keyboard_waiting(), 0);
  EXPECT_EQ(window_stack_top(), window_stack_root());  // the box is gone
  EXPECT_EQ(testing_support::transcript(), "\x1b[2J");
}

TEST_F(MainMenu, KeyPromptWithoutMemoryReturns1AtOnce) {
  libc::set_malloc_failure_after(0);
  EXPECT_EQ(wait_any_key(), 1);
  libc::set_malloc_failure_after(-1);
  EXPECT_EQ(keys.waits(), 0);
  EXPECT_EQ(testing_support::transcript(), "");
}

TEST_F(MainMenu, ShowsTheMenuOverTheFrameAndTheBanner) {
  bool looked = false;
  keys.at_next_wait([&] {
    looked = true;
    EXPECT_FALSE(pc98::text_cursor().visible);
    EXPECT_EQ(read_cell_code(0, 2), 'R');  // the frame's title
    // Menu interior at x 24, y 8, 25 x 7, framed in yellow.
    EXPECT_EQ(read_cell_attr(7, 23) & 0xE0, 6 << 5);
    EXPECT_EQ(read_cell_code(8, 24), '1');
    EXPECT_EQ(read_cell_attr(8, 24), 7 << 5 | kAttrVisible | kAttrReverse);
    EXPECT_EQ(read_cell_code(14, 24), '0');
    EXPECT_EQ(read_cell_attr(14, 24), 7 << 5 | kAttrVisible);
    EXPECT_EQ(read_cell_code(12, 24), '5');
    EXPECT_EQ(read_cell_code(13, 24), '9');
    // The banner in its colour: the name, the edition line, the month label.
    EXPECT_GT(dots_of(banner_colour, 64, 20, 575, 79), 1000);
    EXPECT_GT(dots_of(banner_colour, 280, 84, 583, 111), 100);
    EXPECT_GT(dots_of(banner_colour, 400, 300, 559, 363), 500);
    EXPECT_EQ(dots_of(banner_colour, 560, 300, 639, 399), 0);  // "3月号" ends at 559
  });
  keys.type(key::kEsc);
  EXPECT_EQ(run_main_menu(), 0);
  EXPECT_TRUE(looked);
}

TEST_F(MainMenu, EscapeAndTheLastEntryEndTheRunInOrder) {
  struct Case {
    const char* name;
    std::vector<uint16_t> codes;
  };
  const uint16_t nine = pc98::key_code_for_char('9'), zero = pc98::key_code_for_char('0');
  const Case cases[] = {
      {"escape", {key::kEsc}},
      {"0 then return", {zero, key::kReturn}},
      {"up from entry 1 wraps to 0", {key::kUp, key::kReturn}},
      {"six times down", {key::kDown, key::kDown, key::kDown, key::kDown, key::kDown,
                          key::kDown, key::kReturn}},
      {"down from 0 wraps to 1, up again", {zero, key::kDown, key::kUp, key::kReturn}},
      {"9 only moves", {nine, key::kEsc}},
      {"HELP does nothing", {key::kHelp, key::kEsc}},
  };
  for (const Case& c : cases) {
    SetUp();
    const std::vector<uint32_t> vectors_before = graphics_vectors();
    const std::vector<uint16_t> text_before = text_screen();
    const int waits_before = keys.waits();
    for (uint16_t code : c.codes) keys.type(code);
    int returned = -1;
    const int status = testing_support::run_to_end([&] { returned = run_main_menu(); });
    EXPECT_EQ(status, -1) << c.name;  // no end of the program inside
    EXPECT_EQ(returned, 0) << c.name;
    EXPECT_EQ(keys.waits() - waits_before, static_cast<int>(c.codes.size())) << c.name;
    // Graphics cleared, frame closed, graphics BIOS stopped, vectors back.
    EXPECT_FALSE(graphics_bios_started()) << c.name;
    EXPECT_EQ(graphics_vectors(), vectors_before) << c.name;
    EXPECT_EQ(set_dots(), 0) << c.name;
    EXPECT_EQ(window_stack_top(), window_stack_root()) << c.name;
    EXPECT_EQ(main_frame, nullptr) << c.name;
    EXPECT_EQ(text_screen(), text_before) << c.name;
    EXPECT_EQ(testing_support::transcript(), "") << c.name;
    window_stack_reset();
  }
}

// Each report screen hands back the menu screen exactly as it was: the same
// text cells with the same highlight, the frame and the banner.
TEST_F(MainMenu, ReportScreensGiveTheMenuBack) {
  struct Case {
    const char* name;
    std::vector<uint16_t> move;
    std::vector<uint16_t> inside;  // the keys the screen reads
  };
  const uint16_t one = pc98::key_code_for_char('1');
  const Case cases[] = {
      {"summary", {}, {key::kSpace}},
      {"fees", {key::kDown}, {key::kSpace}},
      {"charges", {pc98::key_code_for_char('3')}, {key::kSpace}},
      {"fee graph", {pc98::key_code_for_char('4')}, {one, key::kSpace, key::kSpace}},
      {"charge graph", {pc98::key_code_for_char('5')}, {one, key::kSpace, key::kSpace}},
  };
  for (const Case& c : cases) {
    SetUp();
    std::vector<uint16_t> text_before, text_after;
    std::vector<uint8_t> plane_before, plane_after;
    const int waits_before = keys.waits();
    for (uint16_t code : c.move) keys.type(code);
    keys.at_next_wait([&] {
      text_before = text_screen();
      plane_before = graphics_plane();
    });
    keys.type(key::kReturn);
    for (uint16_t code : c.inside) keys.type(code);
    keys.at_next_wait([&] {
      text_after = text_screen();
      plane_after = graphics_plane();
    });
    keys.type(key::kEsc);
    int returned = -1;
    EXPECT_EQ(testing_support::run_to_end([&] { returned = run_main_menu(); }), -1) << c.name;
    EXPECT_EQ(returned, 0) << c.name;
    EXPECT_EQ(keys.waits() - waits_before, static_cast<int>(c.move.size() + c.inside.size() + 2)) << c.name;
    ASSERT_FALSE(text_before.empty()) << c.name;
    EXPECT_EQ(text_after, text_before) << c.name;
    EXPECT_EQ(plane_after, plane_before) << c.name;
    EXPECT_GT(std::count(plane_before.begin(), plane_before.end(), banner_colour), 1000);
    EXPECT_NE(testing_support::transcript(), "") << c.name;
    window_stack_reset();
  }
}

// Without memory for the graphics work area the graphics calls do nothing,
// the frame is missing too, and the reports still run and come back.
TEST_F(MainMenu, WithoutGraphicsMemoryTheScreensAreText) {
  const std::vector<uint32_t> vectors_before = graphics_vectors();
  pc98::set_far_heap_limit(5000);  // less than the work area and a full-screen frame
  keys.type(key::kReturn);
  keys.type(key::kSpace);
  keys.type(pc98::key_code_for_char('4'));
  keys.type(key::kReturn);
  keys.type(pc98::key_code_for_char('2'));
  keys.type(key::kSpace);
  keys.at_next_wait([&] { EXPECT_EQ(graphics_vectors(), vectors_before); });
  keys.type(key::kSpace);
  keys.type(key::kEsc);
  int returned = -1;
  EXPECT_EQ(testing_support::run_to_end([&] { returned = run_main_menu(); }), -1);
  EXPECT_EQ(returned, 0);
  EXPECT_EQ(keys.waits(), 8);
  EXPECT_FALSE(graphics_bios_started());
  EXPECT_EQ(graphics_vectors(), vectors_before);
  EXPECT_EQ(set_dots(), 0);
  EXPECT_NE(testing_support::transcript().find("　平均通話料金は100円\n"), std::string::npos);
  EXPECT_NE(testing_support::transcript().find("電話料金の上限は？"), std::string::npos);
  EXPECT_EQ(window_stack_top(), window_stack_root());
}

TEST_F(MainMenu, QuitEntryEndsTheMenu) { EXPECT_EQ(quit_menu(7), 1); }

}  // namespace
