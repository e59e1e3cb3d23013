// Large text: positions of every pattern put, line breaks at the screen edge
// and on a newline, scrolling at the bottom, the cursor kept between calls,
// mirror and flip, failures; and real glyphs put on the plane.
#include "program/bigtext/large_text.h"

#include <gtest/gtest.h>

#include "program/bigtext/enlarge.h"
#include "program/bigtext/glyph.h"
#include "pc98/font.h"
#include "pc98/lio.h"
#include "tests/bigtext/bigtext_fixture.h"
#include "tests/support/lio_calls.h"

namespace {

using bigtext_testing::BigtextTest;
using bigtext_testing::PutRecord;
using bigtext_testing::recorder;

// Puts and scrolls are recorded here, so these tests read positions and sizes from puts() and
// scrolls(). Records pile up over several calls within one test, which is why later checks use
// indexes such as 2 or 4.
class LargeTextTest : public BigtextTest {
 protected:
  void SetUp() override {
    BigtextTest::SetUp();
    start_recording();
  }
  // The scale comes before the flags here, the reverse of draw_large_text, and serves for both
  // directions. Colour 7 and background 0 are fixed; a test that needs other values, or unequal
  // scales, calls draw_large_text itself.
  static int16_t text(const char* s, int16_t x, int16_t y, int16_t scale = 1, uint16_t flags = 0) {
    return draw_large_text(s, x, y, flags, 7, 0, scale, scale);
  }
  // The ASSERT guards the index but leaves only this helper when it fails: the calling test runs
  // on. A test that reads puts()[i] directly should therefore assert the size first.
  static void expect_at(size_t i, int x, int y) {
    ASSERT_LT(i, puts().size());
    EXPECT_EQ(puts()[i].x, x) << "put " << i;
    EXPECT_EQ(puts()[i].y, y) << "put " << i;
  }
};

// A full-width character is 16 dots wide, so 64 at scale 4. The length is 4 bytes plus 64 rows of
// 64 / 8 = 8 bytes: 516. Eight characters from x 64 leave the cursor at 64 + 8 * 64 = 576.
TEST_F(LargeTextTest, ProgramNameAtFourTimesFour) {
  EXPECT_EQ(text("ＲＵＫＯＳＡ９８", 64, 20, 4), 0);
  ASSERT_EQ(puts().size(), 8u);
  for (int i = 0; i < 8; ++i) {
    expect_at(i, 64 + 64 * i, 20);
    EXPECT_EQ(puts()[i].width, 64);
    EXPECT_EQ(puts()[i].height, 64);
    EXPECT_EQ(puts()[i].length, 516);
  }
  EXPECT_EQ(large_text_cursor.x, 576);
  EXPECT_EQ(large_text_cursor.y, 20);
}

TEST_F(LargeTextTest, PatternPutBlock) {
  draw_large_text("A", 10, 20, 0x0003, 5, 2, 2, 3);
  ASSERT_EQ(puts().size(), 1u);
  const PutRecord& p = puts()[0];
  EXPECT_EQ(p.pattern_seg, kPatternBuffer.seg);
  EXPECT_EQ(p.pattern_off, kPatternBuffer.off);
  EXPECT_EQ(p.length, 4 + 16 * 3 * 2);  // 8 x 16 at 2 x 3
  EXPECT_EQ(p.width, 16);
  EXPECT_EQ(p.height, 48);
  EXPECT_EQ(p.mode, 3);
  EXPECT_EQ(p.colour_switch, 1);
  EXPECT_EQ(p.colour, 5);
  EXPECT_EQ(p.background, 2);
}

TEST_F(LargeTextTest, MixedWidthsAdvance) {
  EXPECT_EQ(text("10日", 0, 0), 0);
  ASSERT_EQ(puts().size(), 3u);
  expect_at(0, 0, 0);
  expect_at(1, 8, 0);
  expect_at(2, 16, 0);
  EXPECT_EQ(puts()[2].width, 16);
  EXPECT_EQ(large_text_cursor.x, 32);
}

// Each axis falls back to the cursor on its own, and for negative values other than -1 too: x -1
// keeps 100 while y 50 is taken, then x 30 is taken while y -5 keeps 50.
TEST_F(LargeTextTest, EmptyStringStoresTheStartPosition) {
  large_text_cursor = LargeTextCursor{100, 7};
  EXPECT_EQ(text("", -1, 50), 0);
  EXPECT_TRUE(puts().empty());
  EXPECT_EQ(large_text_cursor.x, 100);
  EXPECT_EQ(large_text_cursor.y, 50);
  EXPECT_EQ(text("", 30, -5), 0);
  EXPECT_EQ(large_text_cursor.x, 30);
  EXPECT_EQ(large_text_cursor.y, 50);
}

TEST_F(LargeTextTest, NegativeCoordinatesContinueFromTheCursor) {
  text("AB", 100, 40);
  text("C", -1, -1);
  expect_at(2, 116, 40);
}

// The lead byte is followed by the terminator, so there is no pair to draw; it neither fails nor
// moves the cursor, which stays just after the "A".
TEST_F(LargeTextTest, TrailingLeadByteIsDropped) {
  EXPECT_EQ(text("A\x82", 0, 0), 0);
  EXPECT_EQ(puts().size(), 1u);
  EXPECT_EQ(large_text_cursor.x, 8);
}

TEST_F(LargeTextTest, LeadByteTakesANewlineAsItsTrailByte) {
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the "A"
  // would become part of \x0A.
  EXPECT_EQ(text("\x82\x0A" "A", 0, 100), 0);
  ASSERT_EQ(puts().size(), 2u);
  // 820Ah has no JIS code: the 8 x 8 glyph of code 0, still a double advance.
  EXPECT_EQ(puts()[0].width, 8);
  EXPECT_EQ(puts()[0].height, 8);
  expect_at(0, 0, 100);
  expect_at(1, 16, 100);
}

TEST_F(LargeTextTest, ControlBytesAreSkippedWithoutMoving) {
  EXPECT_EQ(text("A\t\x1b\x7f\x80\xa0\xfd" "B", 0, 0), 0);
  ASSERT_EQ(puts().size(), 2u);
  expect_at(1, 8, 0);
}

// 81h shows the lead case: it pairs with the "A" as 8141h, one put and cursor 16. 1Fh is skipped,
// so the "A" alone leaves the cursor at 8.
TEST_F(LargeTextTest, ByteClassEdges) {
  // Each byte followed by "A": a one-byte character advances 8 dots, a lead
  // byte takes the "A" as its trail (one glyph, 16 dots), anything else is
  // skipped (the "A" alone at x 0).
  struct Case {
    uint8_t byte;
    size_t puts;
    int16_t cursor_x;
  };
  const Case cases[] = {
      {0x1F, 1, 8},  {0x20, 2, 16}, {0x7E, 2, 16}, {0x7F, 1, 8},  {0x80, 1, 8},
      {0x81, 1, 16}, {0x9F, 1, 16}, {0xA0, 1, 8},  {0xA1, 2, 16}, {0xDF, 2, 16},
      {0xE0, 1, 16}, {0xFC, 1, 16}, {0xFD, 1, 8},  {0xFF, 1, 8},
  };
  for (const Case& c : cases) {
    // A fresh recorder for each byte, so that the count below holds this case's puts alone.
    recorder() = bigtext_testing::Recorder{};
    // The cast is needed because braces refuse a narrowing conversion from uint8_t where char is
    // signed.
    const char s[] = {static_cast<char>(c.byte), 'A', '\0'};
    EXPECT_EQ(text(s, 0, 0), 0);
    EXPECT_EQ(puts().size(), c.puts) << std::hex << int(c.byte);
    EXPECT_EQ(large_text_cursor.x, c.cursor_x) << std::hex << int(c.byte);
  }
}

// A character may end exactly at 640: 632 + 8 fits, 633 + 8 does not and goes to x 0, one line (16
// dots times the scale) lower. At scale 4 the same edge lies at 576 + 64.
TEST_F(LargeTextTest, LineBreaksAtTheRightEdge) {
  text("A", 632, 0);
  expect_at(0, 632, 0);
  text("A", 633, 0);
  expect_at(1, 0, 16);
  text("あ", 576, 0, 4);
  expect_at(2, 576, 0);
  text("あ", 577, 0, 4);
  expect_at(3, 0, 64);
  EXPECT_TRUE(scrolls().empty());
}

// The screen has 400 lines: 384 + 16 still fits, 385 + 16 = 401 does not. The picture moves up by
// one line height and y moves with it, so the put lands at 385 - 16 = 369.
TEST_F(LargeTextTest, ScrollsWhenALineWouldLeaveTheBottom) {
  text("A", 0, 384);
  expect_at(0, 0, 384);
  EXPECT_TRUE(scrolls().empty());
  text("A", 0, 385);
  ASSERT_EQ(scrolls().size(), 1u);
  EXPECT_EQ(scrolls()[0], 16);
  EXPECT_EQ(recorder().scroll_last[0], 0xFF);
  expect_at(1, 0, 369);
}

TEST_F(LargeTextTest, NewlineStartsTheNextLine) {
  text("A\nB", 100, 10, 2);
  expect_at(0, 100, 10);
  expect_at(1, 0, 42);
  // The next line would start at 368 + 32 = 400 and has no room for 32 dots, so the scroll brings
  // y back to 368.
  text("\n", 100, 368, 2);  // the newline itself scrolls at once
  ASSERT_EQ(scrolls().size(), 1u);
  EXPECT_EQ(scrolls()[0], 32);
  EXPECT_EQ(large_text_cursor.x, 0);
  EXPECT_EQ(large_text_cursor.y, 368);
}

TEST_F(LargeTextTest, FailedPutStopsTheStringAndKeepsTheCursor) {
  large_text_cursor = LargeTextCursor{1, 2};
  // The number is the zero-based index of the put that fails: "A" succeeds, "B" is recorded but
  // fails, and "C" is never tried.
  recorder().fail_put = 1;
  EXPECT_EQ(text("ABC", 0, 0), 5);
  EXPECT_EQ(puts().size(), 2u);
  EXPECT_EQ(large_text_cursor.x, 1);
  EXPECT_EQ(large_text_cursor.y, 2);
}

// The first character scrolls and moves y from 390 to 374 although the scroll fails; the second
// then fits at 374 + 16 = 390. Were y left at 390, a second scroll would be recorded.
TEST_F(LargeTextTest, FailedScrollIsNotReported) {
  recorder().scroll_status = 5;
  EXPECT_EQ(text("AB", 0, 390), 0);
  EXPECT_EQ(scrolls().size(), 1u);
  EXPECT_EQ(puts().size(), 2u);
}

// A glyph 8 dots wide with its right edge at 100 starts at 100 - 7 = 93, and the next right edge
// is 92. A new line starts from right edge 639, hence x 632.
TEST_F(LargeTextTest, MirrorRunsRightToLeft) {
  text("AB", 100, 0, 1, kLargeMirror);
  expect_at(0, 93, 0);  // x names the right edge
  expect_at(1, 85, 0);
  EXPECT_EQ(large_text_cursor.x, 84);
  text("A", 6, 0, 1, kLargeMirror);  // 6 < 7: a new line from the right edge
  expect_at(2, 632, 16);
  text("A\nB", 300, 40, 1, kLargeMirror);
  expect_at(4, 632, 56);
}

// A glyph 16 dots high with its bottom at 100 starts at 85. The next line has its bottom at 84 and
// so starts at 69. Near the top the scroll is negative, and y 14 becomes 30, which puts the glyph
// at 15.
TEST_F(LargeTextTest, FlipRunsLinesUpward) {
  text("A", 0, 100, 1, kLargeFlip);
  expect_at(0, 0, 85);  // y names the bottom edge
  text("A\nB", 0, 100, 1, kLargeFlip);
  expect_at(2, 0, 69);
  text("A", 0, 14, 1, kLargeFlip);  // 14 < 15: scroll down one line
  ASSERT_EQ(scrolls().size(), 1u);
  EXPECT_EQ(scrolls()[0], -16);
  expect_at(3, 0, 15);
}

TEST_F(LargeTextTest, ScaleOutsideOneToEightIsRefusedByTheBios) {
  pc98::set_vector(0xAC, testing_support::lio_entry(0xAC));  // the ROM's put again
  // No pattern comes out of the enlargement: the put finds a length of 4.
  EXPECT_EQ(draw_large_char(0x8041, 0, 0, 0, 7, 0, 9, 1), 5);
}

TEST_F(LargeTextTest, WithoutAWorkAreaNothingIsCalled) {
  ASSERT_EQ(stop_graphics_bios(), 0);
  // Counted after the stop, so that an unchanged count proves the work area is checked before any
  // glyph is read.
  const uint32_t glyph_reads = pc98::interrupt_count(0x18);
  EXPECT_EQ(draw_large_char(0x8041, 0, 0, 0, 7, 0, 1, 1), kNoGraphicsWorkArea);
  EXPECT_EQ(text("A", 0, 0), kNoGraphicsWorkArea);
  EXPECT_EQ(pc98::interrupt_count(0x18), glyph_reads);
  EXPECT_EQ(scroll_graphics(16, 0, 0xFF), kNoGraphicsWorkArea);
}

// Nothing is recorded here: the puts reach the graphics plane, and each test starts the graphics
// BIOS itself.
class LargeTextOnPlaneTest : public BigtextTest {};

TEST_F(LargeTextOnPlaneTest, GlyphIsEnlargedDotForDot) {
  ASSERT_EQ(start_graphics_bios(), 0);
  ASSERT_EQ(draw_large_text("Ａ", 100, 50, 0, 6, 0, 4, 3), 0);
  const pc98::GlyphRows g = pc98::font_glyph(0x2341);
  int set = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Maps a screen dot back to its glyph dot, with 2 bytes to a glyph row. For x 37, y 10 that
      // is row 3, column 9: byte 3 * 2 + 1 = 7, mask 40h.
      const bool on = g.rows[(y / 3) * 2 + (x / 4) / 8] & (0x80 >> ((x / 4) % 8));
      ASSERT_EQ(pc98::graphics_dot(100 + x, 50 + y), on ? 6 : 0) << x << "," << y;
      set += on ? 1 : 0;
    }
  }
  // A blank glyph would match an empty plane dot for dot, so at least one set dot is required.
  EXPECT_GT(set, 0);
  EXPECT_EQ(pc98::graphics_dot(99, 50), 0);
  EXPECT_EQ(pc98::graphics_dot(164, 97), 0);
}

TEST_F(LargeTextOnPlaneTest, ScrollingMovesWhatWasDrawn) {
  ASSERT_EQ(start_graphics_bios(), 0);
  ASSERT_EQ(draw_large_text("A", 0, 368, 0, 2, 0, 1, 1), 0);
  ASSERT_EQ(draw_large_text("A", 8, 390, 0, 4, 0, 1, 1), 0);  // scrolls 16 up, draws at 374
  const pc98::GlyphRows g = pc98::font_glyph(0x8041);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = g.rows[y] & (0x80 >> x);
      ASSERT_EQ(pc98::graphics_dot(x, 352 + y), on ? 2 : 0) << x << "," << y;
      ASSERT_EQ(pc98::graphics_dot(8 + x, 374 + y), on ? 4 : 0) << x << "," << y;
    }
  }
  for (int x = 0; x < 16; ++x) EXPECT_EQ(pc98::graphics_dot(x, 390), 0);
}

}  // namespace
