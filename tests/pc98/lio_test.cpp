// The graphics BIOS in ROM: its entry table, and each service against small
// hand-made expectations on the plane (clipping to the view port, put modes
// over a known background, refused patterns, scrolling).
#include "pc98/lio.h"

#include <gtest/gtest.h>

#include "pc98/cpu.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "tests/support/lio_calls.h"

namespace {

using pc98::graphics_dot;
using pc98::pattern_puts;
using pc98::PatternPut;
using pc98::pokeb;
using pc98::pokew;

// The parameter block and a pattern live in ordinary memory.
constexpr uint16_t kBlockSeg = testing_support::kLioBlockSeg;
constexpr uint16_t kPatternSeg = 0x2100;

// Each helper writes its parameters into the block, then calls the service and returns its status:
// 0x00 for done, 0x05 for refused. A helper sets only the bytes it names, so a test that calls a
// service directly must fill in the block first.
class LioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::machine_reset();
    // The order matters: a reset leaves the vectors unpointed, and until they are pointed the call
    // to A0h that sets the default colours and view port would do nothing.
    testing_support::point_lio_vectors();
    call(0xA0);
  }

  static uint8_t call(uint8_t n) { return testing_support::lio_call(n); }
  static void b(int off, uint8_t v) { testing_support::lio_byte(off, v); }
  static void w(int off, int v) { testing_support::lio_word(off, v); }

  // Both corners belong to the port, so 100, 50 to 199, 149 is 100 by 100 dots. The defaults of
  // FFh set the port without drawing a fill or border.
  static uint8_t view(int x1, int y1, int x2, int y2, uint8_t fill = 0xFF, uint8_t border = 0xFF) {
    w(0, x1); w(2, y1); w(4, x2); w(6, y2); b(8, fill); b(9, border);
    return call(0xA2);
  }
  static uint8_t colours(uint8_t background, uint8_t border, uint8_t foreground, uint8_t mode) {
    b(1, background); b(2, border); b(3, foreground); b(4, mode);
    return call(0xA3);
  }
  // Type 0 is a line, 1 an outlined box and 2 a filled box between the two corners. A palette of
  // FFh draws in the current foreground colour.
  static uint8_t line(int x1, int y1, int x2, int y2, uint8_t palette, uint8_t type = 0) {
    w(0, x1); w(2, y1); w(4, x2); w(6, y2); b(8, palette); b(9, type); b(10, 0);
    return call(0xA7);
  }
  // A pattern at kPatternSeg:0000: width, height, rows.
  static void pattern(int width, int height, std::initializer_list<uint8_t> rows) {
    // The header is two words, so the rows start at offset 4, and the length handed to a put
    // counts these 4 bytes too.
    pokew(kPatternSeg, 0, static_cast<uint16_t>(width));
    pokew(kPatternSeg, 2, static_cast<uint16_t>(height));
    int i = 4;
    for (uint8_t row : rows) pokeb(kPatternSeg, static_cast<uint16_t>(i++), row);
  }
  // With the switch at 1 the pattern has one plane, its set dots drawn from fg and its clear dots
  // from bg. At 0 it holds three planes one after another and carries its own colours.
  static uint8_t put(int x, int y, int length, uint8_t mode, uint8_t fg, uint8_t bg, uint8_t colour_switch = 1) {
    w(0, x); w(2, y); w(4, 0); w(6, kPatternSeg); w(8, length);
    b(10, mode); b(11, colour_switch); b(12, fg); b(13, bg);
    return call(0xAC);
  }
  // A positive vertical count moves the picture up, a negative one down.
  static uint8_t roll(int vertical, int horizontal) {
    w(0, vertical); w(2, horizontal); b(4, 0xFF);
    return call(0xAE);
  }
  // Counts over the whole screen, not just the view port, so an exact count also shows that
  // nothing was drawn elsewhere.
  static int dots_of(uint8_t colour) {
    int n = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) n += graphics_dot(x, y) == colour ? 1 : 0;
    return n;
  }
};

TEST_F(LioTest, RomTableListsSeventeenEntries) {
  EXPECT_EQ(pc98::peekw(pc98::kLioRomSeg, 0), 17);
  EXPECT_EQ(pc98::peekw(pc98::kLioRomSeg, 2), 0);
  const uint8_t expected[17] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8,
                                0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xCE};
  for (int i = 0; i < 17; ++i) {
    // Entries are 4 bytes each after a 4-byte head: the interrupt number, then a word that must
    // differ from entry to entry. Entry 1 has its number at offset 8 and its other word at 10.
    EXPECT_EQ(pc98::peekw(pc98::kLioRomSeg, static_cast<uint16_t>(4 + i * 4)), expected[i]);
    for (int j = 0; j < i; ++j)
      EXPECT_NE(pc98::peekw(pc98::kLioRomSeg, static_cast<uint16_t>(6 + i * 4)),
                pc98::peekw(pc98::kLioRomSeg, static_cast<uint16_t>(6 + j * 4)));
  }
}

TEST_F(LioTest, NothingHappensBeforeTheVectorsArePointed) {
  // Undoes the vectors that SetUp pointed. Were they still in force, the two calls below would
  // fill the screen with colour 2.
  pc98::machine_reset();
  colours(2, 0xFF, 0xFF, 0xFF);
  pc98::Regs r;
  r.ds = kBlockSeg;
  pc98::int86(0xA5, r);
  EXPECT_EQ(dots_of(0), 640 * 400);
}

TEST_F(LioTest, PlanesHoldTheColourBits) {
  pc98::set_graphics_dot(9, 1, 6);  // red and green
  // A row is 80 bytes of 8 dots, leftmost dot in the top bit. Dot 9 of row 1 is in byte 81, and 9
  // - 8 = 1 gives the mask 80h >> 1 = 40h.
  const uint16_t off = 1 * 80 + 1;
  const uint8_t bit = 0x80 >> 1;
  EXPECT_EQ(pc98::peekb(pc98::kPlaneBlueSeg, off) & bit, 0);
  EXPECT_EQ(pc98::peekb(pc98::kPlaneRedSeg, off) & bit, bit);
  EXPECT_EQ(pc98::peekb(pc98::kPlaneGreenSeg, off) & bit, bit);
  EXPECT_EQ(graphics_dot(9, 1), 6);
}

TEST_F(LioTest, ClearFillsOnlyTheViewPortWithTheBackground) {
  ASSERT_EQ(colours(4, 0xFF, 0xFF, 0xFF), 0x00);
  ASSERT_EQ(view(100, 50, 199, 149), 0x00);
  EXPECT_EQ(call(0xA5), 0x00);
  EXPECT_EQ(dots_of(4), 100 * 100);
  EXPECT_EQ(graphics_dot(100, 50), 4);
  EXPECT_EQ(graphics_dot(199, 149), 4);
  EXPECT_EQ(graphics_dot(99, 50), 0);
  EXPECT_EQ(graphics_dot(200, 149), 0);
  EXPECT_EQ(graphics_dot(100, 49), 0);
  EXPECT_EQ(graphics_dot(199, 150), 0);
}

TEST_F(LioTest, InitialiseSetsWhiteOnBlackAndTheWholeScreen) {
  // Colours and port are moved off their defaults first, so each has something to be put back: a
  // kept background would clear to 3, and a kept port would clip away the line on row 399.
  colours(3, 0xFF, 2, 0xFF);
  view(10, 10, 20, 20);
  EXPECT_EQ(call(0xA0), 0x00);
  call(0xA5);
  EXPECT_EQ(dots_of(0), 640 * 400);
  line(0, 399, 639, 399, 0xFF);
  EXPECT_EQ(dots_of(7), 640);
}

TEST_F(LioTest, IllegalViewPortIsRefusedAndKept) {
  ASSERT_EQ(view(100, 100, 199, 199), 0x00);
  EXPECT_EQ(view(50, 10, 50, 20), 0x05);   // x1 = x2
  EXPECT_EQ(view(10, 30, 20, 29), 0x05);   // y1 > y2
  EXPECT_EQ(view(10, 10, 700, 20), 0x05);  // off the screen
  colours(1, 0xFF, 0xFF, 0xFF);
  call(0xA5);
  // The clear fills exactly the first port, so none of the three refused calls changed it in part.
  EXPECT_EQ(dots_of(1), 100 * 100);
}

TEST_F(LioTest, ViewPortFillAndBorder) {
  ASSERT_EQ(view(10, 20, 19, 29, 1, 2), 0x00);
  EXPECT_EQ(graphics_dot(10, 20), 2);
  EXPECT_EQ(graphics_dot(19, 25), 2);
  EXPECT_EQ(graphics_dot(15, 29), 2);
  EXPECT_EQ(graphics_dot(11, 21), 1);
  EXPECT_EQ(graphics_dot(18, 28), 1);
  EXPECT_EQ(graphics_dot(9, 20), 0);
  // The border is the outer ring of the 10 by 10 port, 100 - 64 = 36 dots, and the fill takes the
  // 8 by 8 inside.
  EXPECT_EQ(dots_of(2), 36);
  EXPECT_EQ(dots_of(1), 64);
  // FFh draws nothing.
  ASSERT_EQ(view(100, 100, 110, 110), 0x00);
  EXPECT_EQ(dots_of(0), 640 * 400 - 100);
}

TEST_F(LioTest, ColourFFhLeavesAValueUnchanged) {
  ASSERT_EQ(colours(0xFF, 0xFF, 3, 0xFF), 0x00);
  // Only the mode is given here, so the foreground 3 from the call before must survive for the
  // line to come out in it.
  ASSERT_EQ(colours(0xFF, 0xFF, 0xFF, 2), 0x00);
  line(0, 0, 9, 0, 0xFF);
  EXPECT_EQ(dots_of(3), 10);
  EXPECT_EQ(colours(0xFF, 0xFF, 0xFF, 3), 0x05);  // palette mode 0-2
  EXPECT_EQ(colours(8, 0xFF, 0xFF, 0xFF), 0x05);
}

TEST_F(LioTest, LineIncludesBothEnds) {
  ASSERT_EQ(line(10, 10, 20, 10, 5), 0x00);
  EXPECT_EQ(dots_of(5), 11);
  EXPECT_EQ(graphics_dot(9, 10), 0);
  EXPECT_EQ(graphics_dot(21, 10), 0);
  line(0, 100, 3, 103, 6);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(graphics_dot(i, 100 + i), 6);
  EXPECT_EQ(dots_of(6), 4);
}

TEST_F(LioTest, SteepLineHasOneDotARow) {
  line(0, 0, 2, 6, 7);
  EXPECT_EQ(graphics_dot(0, 0), 7);
  EXPECT_EQ(graphics_dot(2, 6), 7);
  int last_x = 0;
  for (int y = 0; y <= 6; ++y) {
    int n = 0, at = -1;
    for (int x = 0; x < 8; ++x)
      if (graphics_dot(x, y) == 7) {
        ++n;
        at = x;
      }
    // A row without a dot fails here, and the check on last_x fails if the line ever steps back to
    // the left.
    EXPECT_EQ(n, 1) << "row " << y;
    EXPECT_GE(at, last_x);
    last_x = at;
  }
}

TEST_F(LioTest, LineIsClippedToTheViewPort) {
  ASSERT_EQ(view(10, 10, 20, 20), 0x00);
  line(0, 15, 30, 15, 2);
  EXPECT_EQ(dots_of(2), 11);
  EXPECT_EQ(graphics_dot(10, 15), 2);
  EXPECT_EQ(graphics_dot(20, 15), 2);
  line(-100, -100, 300, 300, 4);  // the diagonal keeps its own dots
  EXPECT_EQ(dots_of(4), 11);
  EXPECT_EQ(graphics_dot(10, 10), 4);
  EXPECT_EQ(graphics_dot(20, 20), 4);
  EXPECT_EQ(graphics_dot(9, 9), 0);
  line(0, 0, 5, 30, 1);  // wholly outside
  EXPECT_EQ(dots_of(1), 0);
}

TEST_F(LioTest, LineBoxesAndRefusals) {
  ASSERT_EQ(line(10, 10, 14, 13, 3, 1), 0x00);  // outline
  // The box is 5 wide and 4 high: two full rows of 5, and 2 dots on each side in the two rows
  // between, 14 in all.
  EXPECT_EQ(dots_of(3), 2 * 5 + 2 * 2);
  EXPECT_EQ(graphics_dot(12, 11), 0);
  ASSERT_EQ(line(30, 30, 32, 31, 5, 2), 0x00);  // filled
  EXPECT_EQ(dots_of(5), 6);
  EXPECT_EQ(line(0, 0, 5, 5, 8), 0x05);
  EXPECT_EQ(line(0, 0, 5, 5, 1, 3), 0x05);
  EXPECT_EQ(dots_of(1), 0);
}

// Each put mode over a known background: a cyan (5) field, a pattern of set
// and clear dots in foreground yellow (6) and background blue (1).
struct ModeCase {
  // The colours expected on the screen after the put, where the pattern has a set dot and where it
  // has a clear one.
  uint8_t mode;
  uint8_t set_dot, clear_dot;
};
class LioPutModeTest : public LioTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LioPutModeTest, CombinesWithTheBackground) {
  const ModeCase c = GetParam();
  // The field is 16 by 4, so a margin of colour 5 is left on every side of the 8 by 2 pattern.
  // Starting at x = 4, the pattern also straddles two bytes of the plane.
  line(0, 0, 15, 3, 5, 2);
  pattern(8, 2, {0xF0, 0x0F});
  ASSERT_EQ(put(4, 1, 4 + 2, c.mode, 6, 1), 0x00);
  for (int x = 4; x < 12; ++x) {
    const bool set_row1 = x < 8, set_row2 = x >= 8;
    EXPECT_EQ(graphics_dot(x, 1), set_row1 ? c.set_dot : c.clear_dot) << x;
    EXPECT_EQ(graphics_dot(x, 2), set_row2 ? c.set_dot : c.clear_dot) << x;
  }
  EXPECT_EQ(graphics_dot(3, 1), 5);
  EXPECT_EQ(graphics_dot(12, 1), 5);
  EXPECT_EQ(graphics_dot(4, 0), 5);
  EXPECT_EQ(graphics_dot(4, 3), 5);
}

// The results combine 6 and 1 with the field's 5 bit by bit. OR gives 6 | 5 = 7 and 1 | 5 = 5, AND
// gives 4 and 1, XOR gives 3 and 4. NOT ignores the field: 7 - 6 = 1 and 7 - 1 = 6.
INSTANTIATE_TEST_SUITE_P(Modes, LioPutModeTest,
                         ::testing::Values(ModeCase{0, 6, 1},   // PSET
                                           ModeCase{1, 1, 6},   // NOT: 7 - colour
                                           ModeCase{2, 7, 5},   // OR
                                           ModeCase{3, 4, 1},   // AND
                                           ModeCase{4, 3, 4})); // XOR

TEST_F(LioTest, PutWithoutColourSwitchTakesThreePlanes) {
  pattern(8, 1, {0x80, 0xC0, 0x40});  // blue, red, green planes
  ASSERT_EQ(put(0, 0, 4 + 3, 0, 0, 0, 0), 0x00);
  EXPECT_EQ(graphics_dot(0, 0), 3);  // blue + red
  EXPECT_EQ(graphics_dot(1, 0), 6);  // red + green
  EXPECT_EQ(graphics_dot(2, 0), 0);
}

TEST_F(LioTest, PatternNotWhollyInsideTheViewPortIsRefused) {
  pattern(8, 2, {0xFF, 0xFF});
  // The last dot is at 632 + 7 = 639, 398 + 1 = 399. One further right or down is refused
  // outright, not clipped.
  EXPECT_EQ(put(632, 398, 6, 0, 7, 0), 0x00);  // touches the corner
  EXPECT_EQ(dots_of(7), 16);
  EXPECT_EQ(put(633, 0, 6, 0, 2, 0), 0x05);
  EXPECT_EQ(put(0, 399, 6, 0, 2, 0), 0x05);
  EXPECT_EQ(put(-1, 0, 6, 0, 2, 0), 0x05);
  ASSERT_EQ(view(100, 100, 199, 199), 0x00);
  EXPECT_EQ(put(99, 150, 6, 0, 2, 0), 0x05);
  EXPECT_EQ(put(193, 150, 6, 0, 2, 0), 0x05);
  EXPECT_EQ(put(150, 199, 6, 0, 2, 0), 0x05);
  EXPECT_EQ(put(192, 198, 6, 0, 2, 0), 0x00);  // the port's corner
  // Only the accepted put left its 8 by 2 dots; the refused ones did not draw even the part that
  // lay inside.
  EXPECT_EQ(dots_of(2), 16);
}

TEST_F(LioTest, MalformedPutIsRefused) {
  pattern(8, 2, {0xFF, 0xFF});
  // Two rows of one byte need 4 + 2 = 6.
  EXPECT_EQ(put(0, 0, 5, 0, 2, 0), 0x05);  // shorter than its rows
  EXPECT_EQ(put(0, 0, 6, 5, 2, 0), 0x05);  // no mode 5
  EXPECT_EQ(put(0, 0, 6, 0, 9, 0), 0x05);  // no colour 9
  pattern(0, 2, {});
  EXPECT_EQ(put(0, 0, 6, 0, 2, 0), 0x05);
  EXPECT_EQ(dots_of(2), 0);
}

// The patterns put whole are reported, as put, until the plane is cleared
// whole or scrolled; the last 64 of them.
TEST_F(LioTest, PatternsPutWholeAreReportedUntilTheWholePlaneIsCleared) {
  pattern(16, 2, {0xF0, 0x0F, 0x81, 0x18});
  ASSERT_EQ(put(8, 3, 8, 0, 6, 1), 0x00);
  ASSERT_EQ(pattern_puts().size(), 1u);
  // The reference points into the list, so it is read before any later put or clear changes it.
  const PatternPut& p = pattern_puts()[0];
  EXPECT_EQ(p.x, 8);
  EXPECT_EQ(p.y, 3);
  EXPECT_EQ(p.width, 16);
  EXPECT_EQ(p.height, 2);
  EXPECT_EQ(p.foreground, 6);
  EXPECT_EQ(p.background, 1);
  EXPECT_EQ(p.rows, (std::vector<uint8_t>{0xF0, 0x0F, 0x81, 0x18}));
  // Not kept: a put combined with what is there, one of three planes, a refused one.
  EXPECT_EQ(put(40, 3, 8, 2, 6, 0), 0x00);
  pattern(8, 1, {0x80, 0xC0, 0x40});
  EXPECT_EQ(put(60, 3, 7, 0, 0, 0, 0), 0x00);
  EXPECT_EQ(put(700, 3, 7, 0, 6, 0), 0x05);
  EXPECT_EQ(pattern_puts().size(), 1u);
  // A clear of part of the plane keeps them; of the whole plane, or a scroll, does not.
  ASSERT_EQ(view(100, 100, 199, 199), 0x00);
  ASSERT_EQ(call(0xA5), 0x00);
  EXPECT_EQ(pattern_puts().size(), 1u);
  ASSERT_EQ(view(0, 0, 639, 399), 0x00);
  ASSERT_EQ(call(0xA5), 0x00);
  EXPECT_TRUE(pattern_puts().empty());
  pattern(8, 1, {0xFF});
  // The last of these starts at 69 * 8 = 552, still on the screen, so all 70 are accepted. The
  // oldest 6 drop out and the list begins with i = 6.
  for (int i = 0; i < 70; ++i) ASSERT_EQ(put(i * 8, 0, 5, 0, 7, 0), 0x00);
  ASSERT_EQ(pattern_puts().size(), 64u);
  EXPECT_EQ(pattern_puts().front().x, 6 * 8);
  ASSERT_EQ(roll(16, 0), 0x00);
  EXPECT_TRUE(pattern_puts().empty());
}

TEST_F(LioTest, ScrollMovesTheViewPortAndFreesABandInTheBackground) {
  colours(2, 0xFF, 0xFF, 0xFF);
  pc98::set_graphics_dot(5, 20, 3);
  ASSERT_EQ(roll(16, 0), 0x00);
  EXPECT_EQ(graphics_dot(5, 4), 3);
  EXPECT_EQ(graphics_dot(5, 20), 0);
  // The plane was still 0 when the background became 2, so only the freed rows show 2. Row 383 now
  // holds what was row 399.
  for (int y = 384; y < 400; ++y) EXPECT_EQ(graphics_dot(320, y), 2);
  EXPECT_EQ(graphics_dot(320, 383), 0);
  ASSERT_EQ(roll(-32, 0), 0x00);
  // The dot went from row 20 to 4, and comes down 32 rows to 36.
  EXPECT_EQ(graphics_dot(5, 36), 3);
  for (int y = 0; y < 32; ++y) EXPECT_EQ(graphics_dot(320, y), 2);
  EXPECT_EQ(graphics_dot(320, 32), 0);
}

TEST_F(LioTest, ScrollStaysInsideTheViewPort) {
  pc98::set_graphics_dot(150, 150, 5);
  // This dot lies above the port, and must stay put through both scrolls.
  pc98::set_graphics_dot(150, 50, 6);
  ASSERT_EQ(view(100, 100, 199, 199), 0x00);
  roll(10, 0);
  EXPECT_EQ(graphics_dot(150, 140), 5);
  EXPECT_EQ(graphics_dot(150, 150), 0);
  EXPECT_EQ(graphics_dot(150, 50), 6);
  roll(500, 0);  // more than the port: all background
  EXPECT_EQ(dots_of(5), 0);
  EXPECT_EQ(dots_of(6), 1);
}

TEST_F(LioTest, UnusedEntriesAnswerZeroAndDrawNothing) {
  // Gives every entry non-zero parameters, so that one which did draw would leave dots that the
  // count below notices.
  for (int i = 0; i < 16; ++i) b(i, 0x03);
  for (uint8_t n : {0xA4, 0xA6, 0xA8, 0xA9, 0xAA, 0xAB, 0xAD, 0xAF, 0xCE}) {
    EXPECT_EQ(call(n), 0x00) << std::hex << int(n);
  }
  EXPECT_EQ(dots_of(0), 640 * 400);
}

TEST_F(LioTest, ScreenModeKeepsFFhBytesAndRefusesUnknownModes) {
  b(0, 3); b(1, 0); b(2, 0); b(3, 1);
  EXPECT_EQ(call(0xA1), 0x00);
  b(0, 0xFF); b(1, 0xFF); b(2, 0xFF); b(3, 0xFF);
  EXPECT_EQ(call(0xA1), 0x00);
  // The other three bytes still hold FFh, so the refusal comes from the mode byte alone.
  b(0, 9);
  EXPECT_EQ(call(0xA1), 0x05);
}

}  // namespace
