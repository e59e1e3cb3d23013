// Windows too small for what is printed into them: nothing is ever written
// over the frame or outside the window.
#include "tests/textui/textui_fixture.h"

namespace {

using WindowRoomTest = TextUiTest;

// The frame cells of w: codes and attributes, row by row.
std::vector<uint16_t> frame_cells(const TextWindow* w) {
  std::vector<uint16_t> v;
  for (int r = w->top; r <= w->bottom; ++r)
    for (int c = w->left; c <= w->right; ++c)
      if (r == w->top || r == w->bottom || c == w->left || c == w->right) {
        v.push_back(read_cell_code(r, c));
        v.push_back(read_cell_attr(r, c));
      }
  return v;
}

TEST_F(WindowRoomTest, PrintingIntoAFrameWithoutInteriorWritesNothing) {
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{0, 3}, Case{3, 0}, Case{0, 0}}) {
    fill_pattern();
    TextWindow* w = window_new(10, 5, c.width, c.height);
    ASSERT_NE(w, nullptr);
    window_open(w, 1, 7, 0, "");  // 1 for width 0: no room even for an empty title
    const auto screen = vram();
    w->scroll_on = 1;
    EXPECT_EQ(window_print("abc\x82\xA0\n\nxyz", w), 0) << c.width << "x" << c.height;
    EXPECT_EQ(window_erase_line(1, w), 0);
    window_scroll(w, 1);
    EXPECT_EQ(vram(), screen) << c.width << "x" << c.height;
    window_close(w);
  }
}

TEST_F(WindowRoomTest, ATwoCellCharacterIsDroppedFromAnInteriorOneCellWide) {
  fill_pattern();
  TextWindow* w = window_new(20, 3, 1, 3);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(window_open(w, 2, 7, 0, ""), 0);
  const auto frame = frame_cells(w);
  // One-cell characters go one to a row; the kanji between them is dropped.
  window_print("a\x8A\xBF" "b", w);
  EXPECT_EQ(frame_cells(w), frame);
  EXPECT_EQ(read_cell_code(3, 20), 'a');  // the interior starts at column 20, row 3
  EXPECT_EQ(read_cell_code(4, 20), 'b');
  EXPECT_EQ(w->pending_lead, 0);
  window_close(w);
}

TEST_F(WindowRoomTest, ATwoCellCharacterStillWrapsInAnInteriorTwoCellsWide) {
  TextWindow* w = window_new(20, 3, 2, 3);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(window_open(w, 2, 7, 0, ""), 0);
  window_print("a\x8A\xBF", w);
  EXPECT_EQ(read_cell_code(3, 20), 'a');
  // No room beside the 'a': the kanji takes both cells of the next row.
  EXPECT_EQ(read_cell_code(4, 20), two_cell_code(0x8A, 0xBF));
  EXPECT_EQ(read_cell_code(4, 21), two_cell_code(0x8A, 0xBF) | kRightHalfBit);
  window_close(w);
}

}  // namespace
