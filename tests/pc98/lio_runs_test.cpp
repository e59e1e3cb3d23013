// The graphics BIOS drawing whole bytes of a plane at a time: filled boxes,
// clears and pattern puts whose edges fall inside a byte, against the dot
// rules (each dot inside takes its colour, each dot outside keeps its own).
#include <gtest/gtest.h>

#include <vector>

#include "pc98/cpu.h"
#include "pc98/lio.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "tests/support/lio_calls.h"

namespace {

using pc98::graphics_dot;

// Segment where the put test builds its pattern and which it hands to the 0xAC call as a word
// parameter.
constexpr uint16_t kPatternSeg = 0x2100;

// Fixture that gives each test a fresh machine and a known background. Parameters go in through b
// and w by offset before call, which passes only the function number and returns the status.
class LioRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::machine_reset();
    testing_support::point_lio_vectors();
    call(0xA0);
    // A background where neighbouring dots differ in every plane.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) pc98::set_graphics_dot(x, y, static_cast<uint8_t>((x * 3 + y * 5) % 8));
  }
  // Must stay the same formula as the painting loop in SetUp, and holds only for x below 64 and y
  // below 40, the area painted there.
  static uint8_t background_at(int x, int y) { return static_cast<uint8_t>((x * 3 + y * 5) % 8); }

  static uint8_t call(uint8_t n) { return testing_support::lio_call(n); }
  static void b(int off, uint8_t v) { testing_support::lio_byte(off, v); }
  static void w(int off, int v) { testing_support::lio_word(off, v); }
};

// Both corners belong to the box, so 9,3 to 9,3 is a single dot.
struct Box {
  int x1, y1, x2, y2;
};

TEST_F(LioRunsTest, FilledBoxesTakeExactlyTheirDots) {
  // With eight dots to a byte, 3 to 5 stays inside one byte, 5 to 17 has a whole byte between two
  // partial ones, and 7 to 8 takes one dot from each of two bytes.
  for (const Box& box : {Box{3, 1, 5, 2}, Box{5, 2, 17, 4}, Box{8, 0, 15, 3}, Box{0, 5, 63, 5},
                         Box{7, 6, 8, 9}, Box{9, 3, 9, 3}, Box{1, 10, 30, 12}}) {
    // Repaints the background, or dots drawn for the previous box would fail the outside check.
    SetUp();
    SCOPED_TRACE(testing::Message() << box.x1 << "," << box.y1 << "-" << box.x2 << "," << box.y2);
    w(0, box.x1); w(2, box.y1); w(4, box.x2); w(6, box.y2); b(8, 5); b(9, 2); b(10, 0);
    ASSERT_EQ(call(0xA7), 0x00);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool inside = x >= box.x1 && x <= box.x2 && y >= box.y1 && y <= box.y2;
        ASSERT_EQ(graphics_dot(x, y), inside ? 5 : background_at(x, y)) << x << "," << y;
      }
  }
}

TEST_F(LioRunsTest, ClearFillsAViewPortWithEdgesInsideBytes) {
  w(0, 6); w(2, 2); w(4, 25); w(6, 7); b(8, 0xFF); b(9, 0xFF);
  ASSERT_EQ(call(0xA2), 0x00);
  // These bytes overlap the view port words written above, so they may be set only after the 0xA2
  // call has run. The 6 is the colour the clear must leave.
  b(1, 6); b(2, 0xFF); b(3, 0xFF); b(4, 0xFF);
  ASSERT_EQ(call(0xA3), 0x00);
  ASSERT_EQ(call(0xA5), 0x00);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 6 && x <= 25 && y >= 2 && y <= 7;
      ASSERT_EQ(graphics_dot(x, y), inside ? 6 : background_at(x, y)) << x << "," << y;
    }
}

struct PutCase {
  int x, width;
  uint8_t mode, colour_switch;
};

// Expected result of one dot. For old colour 5 and new colour 6, modes 0 to 4 give 6, 1, 7, 4 and
// 3.
uint8_t combined(uint8_t mode, uint8_t old_colour, uint8_t colour) {
  switch (mode) {
    case 0: return colour;
    case 1: return static_cast<uint8_t>(7 - colour);
    case 2: return static_cast<uint8_t>(old_colour | colour);
    case 3: return static_cast<uint8_t>(old_colour & colour);
    default: return static_cast<uint8_t>(old_colour ^ colour);
  }
}

TEST_F(LioRunsTest, PatternsPutAtEveryDotOfAByteInEveryMode) {
  constexpr int kHeight = 3, kY = 4;
  constexpr uint8_t kFg = 6, kBg = 1;
  std::vector<PutCase> cases;
  for (int x : {0, 1, 5, 7, 8, 13})
    for (int width : {1, 3, 8, 9, 16, 21})
      for (uint8_t mode = 0; mode <= 4; ++mode)
        for (uint8_t colour_switch = 0; colour_switch <= 1; ++colour_switch)
          cases.push_back(PutCase{x, width, mode, colour_switch});
  for (const PutCase& c : cases) {
    SetUp();
    SCOPED_TRACE(testing::Message() << "x " << c.x << " width " << c.width << " mode " << int{c.mode}
                                    << " switch " << int{c.colour_switch});
    // Pattern bits from a rule, so that the expected colour of each dot is known.
    const int row_bytes = (c.width + 7) / 8;
    // With the switch at 1, a single plane chooses between kFg and kBg; otherwise three planes
    // hold the bits of the colour itself.
    const int planes = c.colour_switch == 1 ? 1 : 3;
    auto bit = [&](int plane, int px, int py) { return ((px * 7 + py * 3 + plane * 5) % 3) == 0; };
    pc98::pokew(kPatternSeg, 0, static_cast<uint16_t>(c.width));
    pc98::pokew(kPatternSeg, 2, static_cast<uint16_t>(kHeight));
    for (int plane = 0; plane < planes; ++plane)
      for (int py = 0; py < kHeight; ++py)
        for (int j = 0; j < row_bytes; ++j) {
          uint8_t v = 0;
          for (int k = 0; k < 8; ++k)
            if (bit(plane, j * 8 + k, py)) v = static_cast<uint8_t>(v | (0x80 >> k));
          // Dots past the width are set too: they must draw nothing.
          if (j == row_bytes - 1 && c.width % 8 != 0) v = static_cast<uint8_t>(v | (0xFF >> (c.width % 8)));
          // Data follows the two header words, plane after plane. At width 21 a row takes 3 bytes,
          // so plane 1, row 2, byte 1 lands at 4 + (3 + 2) * 3 + 1 = 20.
          pc98::pokeb(kPatternSeg, static_cast<uint16_t>(4 + (plane * kHeight + py) * row_bytes + j), v);
        }
    // Word 8 is the pattern's size with its header: 31 bytes for three planes at width 21.
    w(0, c.x); w(2, kY); w(4, 0); w(6, kPatternSeg); w(8, 4 + planes * kHeight * row_bytes);
    b(10, c.mode); b(11, c.colour_switch); b(12, kFg); b(13, kBg);
    ASSERT_EQ(call(0xAC), 0x00);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 48; ++x) {
        const int px = x - c.x, py = y - kY;
        uint8_t want = background_at(x, y);
        if (px >= 0 && px < c.width && py >= 0 && py < kHeight) {
          // A clear bit in the one-plane case still draws, in kBg, so no dot inside the pattern is
          // skipped.
          const uint8_t colour =
              c.colour_switch == 1
                  ? (bit(0, px, py) ? kFg : kBg)
                  : static_cast<uint8_t>((bit(0, px, py) ? 1 : 0) | (bit(1, px, py) ? 2 : 0) |
                                         (bit(2, px, py) ? 4 : 0));
          want = combined(c.mode, want, colour);
        }
        ASSERT_EQ(graphics_dot(x, y), want) << x << "," << y;
      }
  }
}

}  // namespace
