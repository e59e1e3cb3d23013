// Windows: bounds, the stack, frames and titles, saving and restoring with
// two-cell characters at the edges, the writer's wrapping and scrolling.
#include "tests/textui/textui_fixture.h"

#include "pc98/libc.h"
#include "pc98/libc_host.h"
#include "pc98/memory.h"

namespace {

using WindowTest = TextUiTest;

// The x and y given to window_new are the first interior cell, and the frame lies one cell outside
// it: left = x - 1, right = x + width, and likewise for the rows. So {1, 1, 78, 23} spans columns
// 0 to 79, while {80, 5, 0, 1} puts its right side in column 80 and is refused.
TEST_F(WindowTest, BoundsRefusedAndAccepted) {
  struct Case {
    int x, y, width, height;
    bool accepted;
  };
  const Case cases[] = {
      {1, 1, 78, 23, true},    // columns 0-79, rows 0-24: the whole screen
      {1, 1, 79, 23, false},   // right side in column 80
      {0, 1, 10, 5, false},    // left side in column -1
      {1, 0, 10, 5, false},    // top side in row -1
      {1, 1, 78, 24, false},   // bottom side below the last row
      {5, 5, -1, 3, false},    // left side = right side
      {5, 5, 3, -1, false},    // top side = bottom side
      {5, 5, 0, 0, true},      // a frame with no interior
      {5, 5, -2, 3, false},    // inside out
      {5, 5, 3, -3, false},
      {79, 5, 0, 1, true},
      {80, 5, 0, 1, false},
  };
  for (const Case& c : cases) {
    TextWindow* w = window_new(c.x, c.y, c.width, c.height);
    EXPECT_EQ(w != nullptr, c.accepted) << c.x << "," << c.y << " " << c.width << "x" << c.height;
    // An accepted window holds a save area and a place on the stack even if it was never opened,
    // so it is closed here. The checks after the loop then cover refused and accepted cases alike.
    if (w != nullptr) window_close(w);
  }
  EXPECT_EQ(pc98::far_heap_blocks(), 0u);
  EXPECT_EQ(window_stack_top(), window_stack_root());
}

// The record keeps screen coordinates, not sizes: a width of 20 from column 10 gives frame columns
// 9 to 30, and a height of 3 from row 5 gives frame rows 4 to 8. The cursor starts on the first
// interior cell, also in screen coordinates.
TEST_F(WindowTest, NewWindowRecord) {
  TextWindow* w = window_new(10, 5, 20, 3);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->left, 9);
  EXPECT_EQ(w->top, 4);
  EXPECT_EQ(w->right, 30);
  EXPECT_EQ(w->bottom, 8);
  EXPECT_EQ(w->cursor_x, 10);
  EXPECT_EQ(w->cursor_y, 5);
  EXPECT_EQ(w->pending_lead, 0);
  EXPECT_EQ(w->scroll_on, 1);
  EXPECT_EQ(w->text_attr, 0xE1);
  EXPECT_EQ(w->frame_attr, 0xC1);
  EXPECT_EQ(w->frame_style, 2);
  EXPECT_EQ(w->next, nullptr);
  // The save area covers the frame as well as the interior, 22 columns by 5 rows, with a code word
  // and an attribute word for each cell: 440 bytes. It is already taken by window_new, before
  // anything is drawn.
  EXPECT_EQ(pc98::far_heap_used(), 4u * 22 * 5);
  window_close(w);
  EXPECT_EQ(pc98::far_heap_used(), 0u);
}

// window_new needs two allocations, the save area on the far heap and the record from malloc. Each
// is made to fail in turn, and whatever the other one had obtained must be given back.
TEST_F(WindowTest, AllocationFailuresLeaveNothing) {
  // The save area for this window takes 440 bytes, so a limit of 100 refuses it.
  pc98::set_far_heap_limit(100);
  EXPECT_EQ(window_new(10, 5, 20, 3), nullptr);
  pc98::set_far_heap_limit(0x90000);
  pc98::libc::set_malloc_failure_after(0);
  EXPECT_EQ(window_new(10, 5, 20, 3), nullptr);
  pc98::libc::set_malloc_failure_after(-1);
  EXPECT_EQ(pc98::far_heap_blocks(), 0u);
  EXPECT_EQ(window_stack_top(), window_stack_root());
  // The link is checked as well as the top, because a window joined to the root before the failure
  // would leave a dangling pointer here.
  EXPECT_EQ(window_stack_root()->next, nullptr);
}

// The root is a permanent record below the windows, so even the first window has a prev to link to
// and closing needs no special case for an empty stack. New windows go on top, in order of
// creation.
TEST_F(WindowTest, StackLinksAndUnlinks) {
  TextWindow* root = window_stack_root();
  TextWindow* a = window_new(2, 2, 5, 2);
  TextWindow* b = window_new(4, 4, 5, 2);
  TextWindow* c = window_new(6, 6, 5, 2);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(root->next, a);
  EXPECT_EQ(a->prev, root);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->prev, a);
  EXPECT_EQ(window_stack_top(), c);
  for (TextWindow* w : {a, b, c}) window_open(w, 1, 7, 0, "");
  // Closing a window between two others has to join its neighbours in both directions, and the top
  // stays where it is.
  window_close(b);  // from the middle
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->prev, a);
  window_close(c);  // the top
  EXPECT_EQ(window_stack_top(), a);
  EXPECT_EQ(a->next, nullptr);
  window_close(a);
  EXPECT_EQ(window_stack_top(), root);
  EXPECT_EQ(root->next, nullptr);
  // The next window starts a new stack on the root.
  TextWindow* d = window_new(2, 2, 5, 2);
  EXPECT_EQ(root->next, d);
  EXPECT_EQ(d->prev, root);
  window_close(d);
}

TEST_F(WindowTest, FrameStyles) {
  // TL, top, TR, right, BR, bottom, BL, left.
  const uint16_t styles[10][8] = {
      {0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020},
      {0x0098, 0x0095, 0x0099, 0x0096, 0x009B, 0x0095, 0x009A, 0x0096},
      {0x009C, 0x0095, 0x009D, 0x0096, 0x009F, 0x0095, 0x009E, 0x0096},
      {0x300B, 0x240B, 0x340B, 0x260B, 0x3C0B, 0x240B, 0x380B, 0x260B},
      {0x330B, 0x250B, 0x370B, 0x270B, 0x3F0B, 0x250B, 0x3B0B, 0x270B},
      {0x300B, 0x240B, 0x360B, 0x270B, 0x3F0B, 0x250B, 0x390B, 0x260B},
      {0x330B, 0x250B, 0x350B, 0x260B, 0x3C0B, 0x240B, 0x3A0B, 0x270B},
      {0x320B, 0x240B, 0x340B, 0x260B, 0x3D0B, 0x250B, 0x3B0B, 0x270B},
      {0x310B, 0x250B, 0x370B, 0x270B, 0x3E0B, 0x240B, 0x380B, 0x260B},
      {0x002B, 0x002D, 0x002B, 0x0049, 0x002B, 0x002D, 0x002B, 0x0049},
  };
  // The byte at 0060:0113 changes only the attribute of the vertical sides, and only for styles 1
  // to 3. Codes, corners and horizontal sides are the same for both values, so the whole table is
  // run twice.
  for (uint8_t row_mode : {1, 0}) {
    pc98::pokeb(0x60, 0x113, row_mode);
    for (int s = 0; s < 10; ++s) {
      fill_pattern();
      // Frame columns 10-14, rows 5-8.
      TextWindow* w = window_new(11, 6, 3, 2);
      ASSERT_NE(w, nullptr);
      ASSERT_EQ(window_open(w, s, 3, 0, ""), 0);
      const uint16_t* p = styles[s];
      // A colour sits in the top three bits of the attribute, above a low bit of 1: colour 3 gives
      // 3 * 32 + 1 = 0x61.
      const uint16_t attr = 0x61;
      const uint16_t side = (row_mode == 0 && s >= 1 && s <= 3) ? 0x71 : 0x61;
      SCOPED_TRACE(testing::Message() << "style " << s << " row mode " << int(row_mode));
      EXPECT_EQ(read_cell_code(5, 10), p[0]);
      EXPECT_EQ(read_cell_code(8, 14), p[4]);
      EXPECT_EQ(read_cell_code(8, 10), p[6]);
      EXPECT_EQ(read_cell_code(5, 14), p[2]);
      for (int c = 11; c <= 13; ++c) {
        EXPECT_EQ(read_cell_code(5, c), p[1]);
        EXPECT_EQ(read_cell_code(8, c), p[5]);
        EXPECT_EQ(read_cell_attr(5, c), attr);
        EXPECT_EQ(read_cell_attr(8, c), attr);
      }
      for (int r = 6; r <= 7; ++r) {
        EXPECT_EQ(read_cell_code(r, 14), p[3]);
        EXPECT_EQ(read_cell_code(r, 10), p[7]);
        EXPECT_EQ(read_cell_attr(r, 14), side);
        EXPECT_EQ(read_cell_attr(r, 10), side);
        EXPECT_EQ(row_text(r, 11, 3), "   ");
        // The interior is blanked with the window's own text attribute, not with the frame colour
        // passed to window_open.
        EXPECT_EQ(read_cell_attr(r, 11), 0xE1);
      }
      for (int corner : {10, 14}) {
        EXPECT_EQ(read_cell_attr(5, corner), attr);
        EXPECT_EQ(read_cell_attr(8, corner), attr);
      }
      window_close(w);
    }
  }
}

TEST_F(WindowTest, FrameRefusals) {
  fill_pattern();
  const auto before = vram();
  // The arguments are left, top, right, bottom, attribute and style. The first two calls have no
  // width or no height, the next four each leave the screen on one side, and the last two have a
  // style outside 0 to 9.
  EXPECT_EQ(draw_frame(5, 5, 5, 8, 0xC1, 1), 1);
  EXPECT_EQ(draw_frame(5, 5, 9, 5, 0xC1, 1), 1);
  EXPECT_EQ(draw_frame(-1, 5, 9, 8, 0xC1, 1), 1);
  EXPECT_EQ(draw_frame(5, 5, 80, 8, 0xC1, 1), 1);
  EXPECT_EQ(draw_frame(5, -1, 9, 8, 0xC1, 1), 1);
  EXPECT_EQ(draw_frame(5, 5, 9, 25, 0xC1, 1), 1);
  EXPECT_EQ(draw_frame(5, 5, 9, 8, 0xC1, 10), 1);
  EXPECT_EQ(draw_frame(5, 5, 9, 8, 0xC1, -1), 1);
  // The refusal must come before the first cell is written, so a refused frame leaves no part of
  // itself behind.
  EXPECT_EQ(vram(), before);
  // In reverse, a style 0 frame is a bar of colour.
  TextWindow* w = window_new(6, 6, 3, 2);
  EXPECT_EQ(window_open(w, 0, 2, 1, ""), 0);
  // Reverse adds 4 to the attribute: colour 2 gives 0x41, and 0x45 in reverse.
  EXPECT_EQ(w->frame_attr, 0x45);
  EXPECT_EQ(read_cell_attr(5, 5), 0x45);
  window_close(w);
  // A bad colour or style is refused after the cells are saved; closing
  // brings them back.
  const int bad[][2] = {{8, 1}, {-1, 1}, {3, 10}};
  for (const auto& b : bad) {
    TextWindow* v = window_new(6, 6, 3, 2);
    // The pairs hold colour then style, the other way round from window_open's arguments. A
    // refused open does not free the window: the caller still has to close it, which also undoes
    // the blanking.
    EXPECT_EQ(window_open(v, b[1], b[0], 0, ""), 1);
    window_close(v);
    EXPECT_EQ(vram(), before);
  }
}

// A title starts one cell after the corner and must end before the opposite corner, so its limit
// is the width less 1. Here columns 12 to 20 are free and column 21 is the corner, which a tenth
// byte would overwrite.
TEST_F(WindowTest, TitleJustFitsAndOneByteTooLong) {
  fill_blank();
  // Frame columns 10-21: the title has 9 bytes from column 12.
  TextWindow* w = window_new(11, 6, 10, 2);
  ASSERT_EQ(window_open(w, 2, 6, 0, "123456789"), 0);
  EXPECT_EQ(row_text(5, 10, 12), std::string("\x9C\x95") + "123456789" + "\x9D");
  // The title is in the reverse of this frame's colour: colour 6 gives 0xC1 for the frame and 0xC5
  // for the title.
  for (int c = 12; c <= 20; ++c) EXPECT_EQ(read_cell_attr(5, c), 0xC5);
  // The window's cursor and text attribute are its own again.
  EXPECT_EQ(w->cursor_x, 11);
  EXPECT_EQ(w->cursor_y, 6);
  EXPECT_EQ(w->text_attr, 0xE1);
  EXPECT_EQ(cursor_row(), 6);
  EXPECT_EQ(cursor_col(), 11);
  window_close(w);

  w = window_new(11, 6, 10, 2);
  EXPECT_EQ(window_open(w, 2, 6, 0, "1234567890"), 1);
  window_close(w);

  // Two-byte titles count bytes.
  w = window_new(11, 6, 10, 2);
  ASSERT_EQ(window_open(w, 2, 6, 0, "あいう"), 0);
  // Three characters of two bytes fill columns 12 to 17. The right half of a character has its
  // left half's code plus 0x80, so the last cell holds 0x2684 for 0x2604.
  EXPECT_EQ(read_cell_code(5, 12), 0x2204);
  EXPECT_EQ(read_cell_code(5, 17), 0x2684);
  window_close(w);
  w = window_new(11, 6, 10, 2);
  // Only five characters, but ten bytes, one more than the nine that fit.
  EXPECT_EQ(window_open(w, 2, 6, 0, "あいうえお"), 1);
  window_close(w);
}

// A lead byte is held in pending_lead until its trail arrives. If the title's last byte stayed
// there, the C printed next, 43h, would be a valid Shift-JIS trail and would vanish into a kanji
// instead of appearing in the window.
TEST_F(WindowTest, TitleEndingInLeadByteDoesNotTakeTheNextByte) {
  fill_blank();
  TextWindow* w = window_new(11, 6, 10, 2);
  ASSERT_EQ(window_open(w, 2, 6, 0, "AB\x82"), 0);
  EXPECT_EQ(w->pending_lead, 0);
  window_print("C", w);
  EXPECT_EQ(row_text(6, 11, 2), "C ");
  window_close(w);
}

TEST_F(WindowTest, OpenBlanksAndCloseRestoresExactly) {
  fill_pattern();
  const auto before = vram();
  TextWindow* w = window_new(20, 5, 30, 10);
  ASSERT_EQ(window_open(w, 5, 4, 0, "title"), 0);
  EXPECT_EQ(row_text(8, 20, 30), std::string(30, ' '));
  EXPECT_EQ(read_cell_attr(8, 20), 0xE1);
  window_print("text inside", w);
  window_close(w);
  // Comparing the whole screen covers codes and attributes, under the frame, title and interior as
  // well as around them.
  EXPECT_EQ(vram(), before);
  EXPECT_EQ(pc98::far_heap_blocks(), 0u);
}

TEST_F(WindowTest, ClosingAWindowNeverOpenedRestoresNothing) {
  fill_pattern();
  // A save area used before holds an old screen.
  TextWindow* used = window_new(20, 5, 30, 10);
  ASSERT_EQ(window_open(used, 1, 7, 0, ""), 0);
  window_close(used);
  // The screen now differs from the pattern that the earlier window saved, so a close that copied
  // back a save area never filled by window_open would show up in the comparison.
  fill_blank();
  const auto before = vram();
  TextWindow* w = window_new(20, 5, 30, 10);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(window_close(w), 0);
  EXPECT_EQ(vram(), before);
  EXPECT_EQ(pc98::far_heap_blocks(), 0u);
  EXPECT_EQ(window_stack_top(), window_stack_root());
}

TEST_F(WindowTest, KanjiUnderTheFrameSides) {
  fill_pattern();
  // Frame columns 10-16. A kanji straddles the left side on row 6 and the
  // right side on row 7; the attributes beside the frame are the pattern's.
  write_cell_code(6, 9, 0x2110);
  write_cell_code(6, 10, 0x2190);
  write_cell_code(7, 16, 0x2204);
  write_cell_code(7, 17, 0x2284);
  const auto before = vram();
  const uint16_t attr_6_9 = read_cell_attr(6, 9), attr_7_17 = read_cell_attr(7, 17);

  TextWindow* w = window_new(11, 5, 5, 3);
  ASSERT_EQ(window_open(w, 1, 7, 0, ""), 0);
  // Drawing the side destroys one half of the kanji, and the half left outside cannot stand alone,
  // so its code is blanked. Its attribute belongs to the screen around the window and stays.
  EXPECT_EQ(read_cell_code(6, 9), kBlankCode);
  EXPECT_EQ(read_cell_attr(6, 9), attr_6_9);
  EXPECT_EQ(read_cell_code(7, 17), kBlankCode);
  EXPECT_EQ(read_cell_attr(7, 17), attr_7_17);
  // Neighbours on the other rows are untouched.
  EXPECT_EQ(read_cell_code(5, 9), before[(5 * 80 + 9) * 2]);
  EXPECT_EQ(read_cell_code(8, 17), before[(8 * 80 + 17) * 2]);

  // Something else is written beside the frame while the window is open;
  // the close rebuilds the halves it blanked.
  window_close(w);
  // Columns 9 and 17 lie outside the rectangle the save area is sized for, so the close has to
  // restore these two halves in addition to copying the saved cells back.
  EXPECT_EQ(vram(), before);
}

TEST_F(WindowTest, ClosingRebuildsHalvesOverWhateverIsThere) {
  fill_pattern();
  write_cell_code(6, 9, 0x2110);
  write_cell_code(6, 10, 0x2190);
  TextWindow* w = window_new(11, 5, 5, 3);
  ASSERT_EQ(window_open(w, 1, 7, 0, ""), 0);
  // This is lost on closing: the right half returns to column 10 with the saved cells, and it
  // needs its left half in column 9, whatever has been written there since.
  write_cell_code(6, 9, 'Z');
  window_close(w);
  EXPECT_EQ(read_cell_code(6, 9), 0x2110);
  EXPECT_EQ(read_cell_code(6, 10), 0x2190);
}

TEST_F(WindowTest, WrappingOfOneAndTwoByteCharacters) {
  fill_blank();
  // Interior columns 11-15, rows 6-8.
  TextWindow* w = window_new(11, 6, 5, 3);
  ASSERT_EQ(window_open(w, 1, 7, 0, ""), 0);
  // The result counts the bytes taken. Five fill columns 11 to 15, and F and G go on in the next
  // row, which leaves the cursor at column 13.
  EXPECT_EQ(window_print("ABCDEFG", w), 7);
  EXPECT_EQ(row_text(6, 11, 5), "ABCDE");
  EXPECT_EQ(row_text(7, 11, 5), "FG   ");
  EXPECT_EQ(w->cursor_x, 13);
  EXPECT_EQ(w->cursor_y, 7);
  EXPECT_EQ(cursor_row(), 7);
  EXPECT_EQ(cursor_col(), 13);
  window_close(w);

  // One column left: the two-byte character goes to the next row.
  w = window_new(11, 6, 5, 3);
  ASSERT_EQ(window_open(w, 1, 7, 0, ""), 0);
  window_print("ABCDあ", w);
  // The last column stays blank, since a two-byte character is never split between two rows.
  EXPECT_EQ(row_text(6, 11, 5), "ABCD ");
  EXPECT_EQ(read_cell_code(7, 11), 0x2204);
  EXPECT_EQ(read_cell_code(7, 12), 0x2284);
  window_close(w);

  // A two-byte character ending in the last column: the next starts below.
  w = window_new(11, 6, 5, 3);
  ASSERT_EQ(window_open(w, 1, 7, 0, ""), 0);
  window_print("ABCあX", w);
  EXPECT_EQ(read_cell_code(6, 14), 0x2204);
  EXPECT_EQ(read_cell_code(6, 15), 0x2284);
  EXPECT_EQ(row_text(7, 11, 2), "X ");
  EXPECT_EQ(read_cell_code(6, 16), 0x0096);  // the frame is intact
  window_close(w);
}

// The lead byte draws nothing, and moving the cursor does not discard it. Room is therefore judged
// when the trail arrives, at the cursor's new place: column 15 has no room for two cells, so the
// character goes to row 7 and the frame at column 16 is kept.
TEST_F(WindowTest, TrailAfterTheCursorWasMovedStaysInside) {
  fill_blank();
  TextWindow* w = window_new(11, 6, 5, 3);
  ASSERT_EQ(window_open(w, 1, 7, 0, ""), 0);
  window_put_char(0x82, w);
  window_locate(4, 0, w);  // last interior column
  window_put_char(0xA0, w);
  EXPECT_EQ(read_cell_code(6, 16), 0x0096);
  EXPECT_EQ(read_cell_code(7, 11), 0x2204);
  EXPECT_EQ(read_cell_code(7, 12), 0x2284);
  window_close(w);
}

TEST_F(WindowTest, ScrollingAtTheBottom) {
  for (int scroll_on : {1, 0}) {
    fill_blank();
    TextWindow* w = window_new(11, 6, 5, 3);
    ASSERT_EQ(window_open(w, 1, 7, 0, ""), 0);
    w->scroll_on = static_cast<int16_t>(scroll_on);
    // Fifteen characters fill the 5 x 3 interior exactly, so the cursor has to leave the last cell
    // of the bottom row.
    window_print("AAAAABBBBBCCCCC", w);
    // The fifteenth character has already made the window scroll, so the new bottom row was
    // blanked in colour 7, 0xE1. Had the scroll waited for the D, the blanks would have colour 2,
    // 0x41.
    set_text_attribute(0, 2, 0, w);
    window_print("D", w);
    SCOPED_TRACE(scroll_on);
    if (scroll_on) {
      EXPECT_EQ(row_text(6, 11, 5), "BBBBB");
      EXPECT_EQ(row_text(7, 11, 5), "CCCCC");
      EXPECT_EQ(row_text(8, 11, 5), "D    ");
      EXPECT_EQ(read_cell_attr(8, 12), 0xE1);  // blanked with the attribute of the time
    } else {
      EXPECT_EQ(row_text(6, 11, 5), "AAAAA");
      EXPECT_EQ(row_text(7, 11, 5), "BBBBB");
      // Without scrolling, the writer returns to the first column of the bottom row and overwrites
      // what is there.
      EXPECT_EQ(row_text(8, 11, 5), "DCCCC");
    }
    EXPECT_EQ(w->cursor_y, 8);
    EXPECT_EQ(w->cursor_x, 12);
    // Frame cells never move.
    EXPECT_EQ(read_cell_code(5, 10), 0x0098);
    EXPECT_EQ(read_cell_code(9, 16), 0x009B);
    window_close(w);
  }
}

TEST_F(WindowTest, ScrollDownAndScrollByNothing) {
  fill_blank();
  TextWindow* w = window_new(11, 6, 5, 3);
  ASSERT_EQ(window_open(w, 1, 7, 0, ""), 0);
  window_print("AAAAABBBBBCCC", w);
  // A negative count moves the text down and blanks rows at the top; the row of Cs falls off the
  // bottom.
  window_scroll(w, -1);
  EXPECT_EQ(row_text(6, 11, 5), "     ");
  EXPECT_EQ(row_text(7, 11, 5), "AAAAA");
  EXPECT_EQ(row_text(8, 11, 5), "BBBBB");
  // The cursor moves with the text and is not held inside the interior: from row 8 to row 9, and
  // the later scroll by 2 brings it up to row 7.
  EXPECT_EQ(w->cursor_y, 9);
  window_scroll(w, 0);
  EXPECT_EQ(w->cursor_y, 9);
  EXPECT_EQ(row_text(7, 11, 5), "AAAAA");
  window_scroll(w, 2);
  EXPECT_EQ(row_text(6, 11, 5), "BBBBB");
  EXPECT_EQ(row_text(7, 11, 5), "     ");
  EXPECT_EQ(w->cursor_y, 7);
  window_close(w);
}

TEST_F(WindowTest, IgnoredBytesAndBackspace) {
  fill_blank();
  TextWindow* w = window_new(11, 6, 5, 3);
  ASSERT_EQ(window_open(w, 1, 7, 0, ""), 0);
  window_print("AB", w);
  const auto before = vram();
  const uint16_t hw = pc98::text_cursor().offset;
  // Control bytes without a function here, and bytes that are neither a character nor a lead byte,
  // return 0 and leave the record, the screen and the hardware cursor alone.
  for (int b : {0x0D, 0x09, 0x00, 0x1B, 0x7F, 0x80, 0xA0, 0xFD, 0xFF}) {
    EXPECT_EQ(window_put_char(b, w), 0) << b;
  }
  EXPECT_EQ(vram(), before);
  EXPECT_EQ(w->cursor_x, 13);
  EXPECT_EQ(pc98::text_cursor().offset, hw);
  // Ignored bytes are left out of the count, so only the C is counted.
  EXPECT_EQ(window_print("\r\tC", w), 1);
  EXPECT_EQ(row_text(6, 11, 3), "ABC");
  // Backspace moves back without erasing, and stops at the first column.
  EXPECT_EQ(window_put_char(0x08, w), 0x08);
  EXPECT_EQ(w->cursor_x, 13);
  // Four are counted although only two move the cursor, from column 13 to 11: a backspace at the
  // first column is still a byte taken.
  EXPECT_EQ(window_print("\b\b\b\b", w), 4);
  EXPECT_EQ(w->cursor_x, 11);
  EXPECT_EQ(row_text(6, 11, 3), "ABC");
  EXPECT_EQ(cursor_col(), 11);
  // Kana and printable bytes are returned as taken.
  EXPECT_EQ(window_put_char(0xB1, w), 0xB1);
  EXPECT_EQ(read_cell_code(6, 11), 0x00B1);
  window_close(w);
}

// window_locate takes offsets from the first interior cell, while the record holds screen
// coordinates: (4, 2) becomes column 15, row 8. The order of the cases matters, as the refused
// ones expect the cursor where the second case left it.
TEST_F(WindowTest, LocateInsideTheInteriorOnly) {
  TextWindow* w = window_new(11, 6, 5, 3);
  struct Case {
    int x, y, result, col, row;
  };
  const Case cases[] = {
      {0, 0, 0, 11, 6}, {4, 2, 0, 15, 8}, {5, 0, 1, 15, 8},
      {0, 3, 1, 15, 8}, {-1, 0, 1, 15, 8}, {0, -1, 1, 15, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_locate(c.x, c.y, w), c.result) << c.x << "," << c.y;
    EXPECT_EQ(w->cursor_x, c.col);
    EXPECT_EQ(w->cursor_y, c.row);
  }
  // The hardware cursor is read after the refused cases, so it too must have stayed at the last
  // accepted place.
  EXPECT_EQ(cursor_row(), 8);
  EXPECT_EQ(cursor_col(), 15);
  window_close(w);
}

// Modes 0 and 1 both include the cursor's own cell. With the cursor on the C, mode 0 leaves AB,
// mode 1 leaves DE, and mode 2 clears the row. Other modes return 1 and erase nothing.
TEST_F(WindowTest, EraseLineModes) {
  struct Case {
    int mode, result;
    const char* row;
  };
  const Case cases[] = {{0, 0, "AB   "}, {1, 0, "   DE"}, {2, 0, "     "}, {3, 1, "ABCDE"},
                        {-1, 1, "ABCDE"}};
  for (const Case& c : cases) {
    fill_blank();
    TextWindow* w = window_new(11, 6, 5, 3);
    ASSERT_EQ(window_open(w, 1, 7, 0, ""), 0);
    window_print("ABCDE", w);
    set_text_attribute(0, 4, 0, w);
    // Printing five characters moved the cursor on to row 7, so it has to be brought back to the
    // row to be erased.
    window_locate(2, 0, w);
    EXPECT_EQ(window_erase_line(c.mode, w), c.result);
    EXPECT_EQ(row_text(6, 11, 5), c.row) << c.mode;
    EXPECT_EQ(w->cursor_x, 13);
    if (c.mode == 2) {
      // Erased cells take the text attribute now in force, colour 4, not the one the letters were
      // printed with.
      EXPECT_EQ(read_cell_attr(6, 11), 0x81);
    }
    EXPECT_EQ(read_cell_code(6, 10), 0x0096);
    EXPECT_EQ(read_cell_code(6, 16), 0x0096);
    window_close(w);
  }
}

// A window restores its whole rectangle as it was when that window was opened, with no regard to
// windows above it. Closing out of order therefore damages the picture: only closing from the top
// down brings the original screen back.
TEST_F(WindowTest, ClosingACoveredWindowRestoresOverTheUpperOne) {
  fill_pattern();
  const auto original = vram();
  TextWindow* lower = window_new(11, 6, 10, 4);  // frame 10-21, 5-10
  ASSERT_EQ(window_open(lower, 2, 6, 0, "lower"), 0);
  const auto with_lower = vram();
  TextWindow* upper = window_new(16, 8, 10, 4);  // frame 15-26, 7-12
  ASSERT_EQ(window_open(upper, 3, 5, 0, "upper"), 0);
  const auto with_both = vram();

  window_close(lower);
  const auto after_lower = vram();
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const size_t i = static_cast<size_t>(r * 80 + c) * 2;
      const bool in_lower = r >= 5 && r <= 10 && c >= 10 && c <= 21;
      // In the overlap, columns 15 to 21 of rows 7 to 10, the upper window's cells are replaced by
      // the original screen too.
      const auto& expect = in_lower ? original : with_both;
      EXPECT_EQ(after_lower[i], expect[i]) << r << "," << c;
      EXPECT_EQ(after_lower[i + 1], expect[i + 1]) << r << "," << c;
    }
  }
  // The upper window puts back what it covered: part of the lower window.
  window_close(upper);
  const auto after_upper = vram();
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const size_t i = static_cast<size_t>(r * 80 + c) * 2;
      const bool in_upper = r >= 7 && r <= 12 && c >= 15 && c <= 26;
      // The upper window saved its cells while the lower one was open, so the overlap shows a
      // piece of the lower window again, though that window is already closed.
      const auto& expect = in_upper ? with_lower : original;
      EXPECT_EQ(after_upper[i], expect[i]) << r << "," << c;
      EXPECT_EQ(after_upper[i + 1], expect[i + 1]) << r << "," << c;
    }
  }
}

}  // namespace
