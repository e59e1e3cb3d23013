// The daily graphs: the scale key, the labels, grid, day ticks and axes, the
// vertices of each month's line and the order the two lines are drawn in.
#include "program/reports/graphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/app/main_menu.h"
#include "program/bigtext/large_text.h"
#include "pc98/libc.h"
#include "tests/app/screens_fixture.h"
#include "tests/support/graphics_recorder.h"
#include "program/textui/gbios.h"
#include "tests/support/transcript.h"

namespace {

using screens_testing::ScreensTest;
using testing_support::GraphicsCall;
using testing_support::graphics_calls_of;
namespace key = pc98::key;
namespace libc = pc98::libc;

constexpr uint8_t kLine = 0xA7;
constexpr int kFrameLines = 6 + 31 + 2;  // grid, day ticks, axes

struct Segment {
  int x1, y1, x2, y2, palette;
  bool operator==(const Segment&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Segment& s) {
  return o << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ") p" << s.palette;
}
Segment segment(const GraphicsCall& c) {
  EXPECT_EQ(c.block[9], 0);
  EXPECT_EQ(c.block[10], 0);
  return {c.word(0), c.word(2), c.word(4), c.word(6), c.block[8]};
}
std::vector<Segment> lines() {
  std::vector<Segment> v;
  for (const GraphicsCall& c : graphics_calls_of(kLine)) v.push_back(segment(c));
  return v;
}

int day_x(int d) { return 87 + 17 * (d - 1); }

class Graphs : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    for (int d = 0; d < 32; ++d) {
      stats.daily_fee[d] = stats.prev_daily_fee[d] = 0;
      stats.daily_charge[d] = stats.prev_daily_charge[d] = 0;
    }
    // As the menu leaves the screen when it runs an entry.
    ASSERT_EQ(start_graphics_bios(), 0);
    ASSERT_EQ(open_main_frame(), 0);
    testing_support::record_graphics_calls();
  }
  void TearDown() override {
    stop_graphics_bios();
    ScreensTest::TearDown();
  }
  // The dots of a 48 x 16 label box at (x, y).
  static std::vector<uint8_t> label_box(int x, int y, int width = 48) {
    std::vector<uint8_t> v;
    for (int dy = 0; dy < 16; ++dy)
      for (int dx = 0; dx < width; ++dx) v.push_back(pc98::graphics_dot(x + dx, y + dy));
    return v;
  }
};

TEST_F(Graphs, PolylineVerticesFollowTheValues) {
  int16_t values[32] = {};
  values[0] = 5000;  // belongs to no day
  values[1] = 599;   // 299 dots: one below the top grid line
  values[2] = 600;   // 300: on it
  values[3] = -3;    // -1, truncated toward zero: below the base line
  values[4] = 1000;  // above the top, not clamped
  values[5] = 200;
  values[6] = 1;     // 0
  values[30] = -100; // 50 dots below the base line
  draw_day_polyline(values, 2, 6);

  const std::vector<Segment> drawn = lines();
  ASSERT_EQ(drawn.size(), 30u);
  auto y = [&](int d) { return 340 - values[d] / 2; };
  for (int d = 1; d <= 30; ++d)
    EXPECT_EQ(drawn[d - 1], (Segment{day_x(d), y(d), day_x(d + 1), y(d + 1), 6})) << d;
  EXPECT_EQ(drawn[0].y1, 41);
  EXPECT_EQ(drawn[1].y1, 40);
  EXPECT_EQ(drawn[2].y1, 341);
  EXPECT_EQ(drawn[3].y1, -160);
  EXPECT_EQ(drawn[29].y1, 390);
  EXPECT_EQ(drawn[29].y2, 340);  // day 31 holds 0
  // The vertices on the plane; the frame's view port keeps y 16 to 383.
  for (int d : {1, 2, 3, 5, 6, 31}) EXPECT_EQ(pc98::graphics_dot(day_x(d), y(d)), 6) << d;
  EXPECT_EQ(pc98::graphics_dot(day_x(30), 390), 0);
  // The segment from day 30 is cut at the view port's bottom edge.
  EXPECT_GE(dots_of(6, 580, 383, 586, 383), 1);
  EXPECT_EQ(dots_of(6, 570, 384, 600, 399), 0);
}

TEST_F(Graphs, HeightsOutsideTheDotRangeWrap) {
  int16_t values[32] = {};
  values[1] = -32768;  // 340 + 32768 does not fit 16 bits
  values[2] = 32767;
  draw_day_polyline(values, 1, 4);
  const std::vector<Segment> drawn = lines();
  ASSERT_EQ(drawn.size(), 30u);
  EXPECT_EQ(drawn[0], (Segment{87, 340 + 32768 - 65536, 104, 340 - 32767, 4}));
}

TEST_F(Graphs, FrameOfTheGraph) {
  keys.type(pc98::key_code_for_char('3'));
  bool looked = false;
  keys.at_next_wait([&] {
    looked = true;
    const std::vector<Segment> drawn = lines();
    ASSERT_GE(drawn.size(), static_cast<size_t>(kFrameLines));
    for (int i = 0; i < 6; ++i) {
      const int y = 40 + 50 * i;
      EXPECT_EQ(drawn[i], (Segment{70, y, 600, y, 5})) << i;
      for (int x = 71; x <= 600; ++x) {
        if (pc98::graphics_dot(x, y) != 5) {
          // Only where the month's line crosses the grid line.
          EXPECT_EQ(pc98::graphics_dot(x, y), 6) << x << "," << y;
        }
      }
    }
    for (int d = 1; d <= 31; ++d) {
      EXPECT_EQ(drawn[5 + d], (Segment{day_x(d), 340, day_x(d), 345, 255})) << d;
      for (int y = 341; y <= 345; ++y) EXPECT_EQ(pc98::graphics_dot(day_x(d), y), 7) << d;
      EXPECT_EQ(pc98::graphics_dot(day_x(d) + 1, 344), 0) << d;
    }
    EXPECT_EQ(drawn[37], (Segment{70, 32, 70, 340, 255}));
    EXPECT_EQ(drawn[38], (Segment{70, 340, 600, 340, 255}));
    for (int y = 32; y <= 340; ++y) EXPECT_EQ(pc98::graphics_dot(70, y), 7) << y;
    EXPECT_EQ(pc98::graphics_dot(70, 31), 0);
    EXPECT_EQ(pc98::graphics_dot(601, 340), 0);
    EXPECT_EQ(pc98::graphics_dot(69, 40), 0);
  });
  keys.type(key::kSpace);
  keys.type(key::kSpace);
  stats.daily_fee[5] = 900;
  EXPECT_EQ(show_fee_graph(), 0);
  EXPECT_TRUE(looked);
}

// The scale key sets the divisor and the six labels; only "1" to "5" count.
TEST_F(Graphs, ScaleKey) {
  struct Case {
    bool fee;
    char key;
    int divisor;
    std::vector<const char*> labels;
  };
  const std::vector<const char*> l600 = {" 600円", " 500円", " 400円", " 300円", " 200円", " 100円"};
  const std::vector<const char*> l300 = {" 300円", " 250円", " 200円", " 150円", " 100円", "  50円"};
  const Case cases[] = {
      {true, '1', 2, l600},
      {true, '2', 4, {"1200円", "1000円", " 800円", " 600円", " 400円", " 200円"}},
      {true, '3', 6, {"1800円", "1500円", "1200円", " 900円", " 600円", " 300円"}},
      {true, '4', 8, {"2400円", "2000円", "1600円", "1200円", " 800円", " 400円"}},
      {true, '5', 10, {"3000円", "2500円", "2000円", "1500円", "1000円", " 500円"}},
      {true, '6', 1, l300},
      {true, 'x', 1, l300},
      {true, ' ', 1, l300},
      {false, '1', 2, l600},
      {false, '4', 8, {"2400円", "2000円", "1600円", "1200円", " 800円", " 400円"}},
      {false, '0', 2, l600},
      {false, 'a', 2, l600},
  };
  for (const Case& c : cases) {
    SetUp();
    const std::string what = std::string(c.fee ? "fee " : "charge ") + c.key;
    (c.fee ? stats.daily_fee : stats.daily_charge)[1] = 300;
    std::vector<std::vector<uint8_t>> drawn_labels;
    keys.type(pc98::key_code_for_char(static_cast<uint8_t>(c.key)));
    keys.at_next_wait([&] {
      // The prompt and the echoed key, where the console stood.
      const std::string prompt = c.fee ? "電話料金の上限は？1-5(1:600 2:1200 3:1800 4:2400 5:3000)"
                                       : "課金の上限は？1-5(1:600 2:1200 3:1800 4:2400 5:3000)";
      EXPECT_EQ(testing_support::transcript(), prompt) << what;
      EXPECT_EQ(read_cell_code(0, static_cast<int>(prompt.size())), c.key) << what;
      for (int i = 0; i < 6; ++i) drawn_labels.push_back(label_box(10, 32 + 50 * i));
      drawn_labels.push_back(label_box(10, 332));
      for (int x : {224, 394, 564}) drawn_labels.push_back(label_box(x, 348, 32));
    });
    keys.type(key::kSpace);
    keys.type(key::kSpace);
    EXPECT_EQ(c.fee ? show_fee_graph() : show_charge_graph(), 0) << what;

    const std::vector<Segment> drawn = lines();
    ASSERT_EQ(drawn.size(), static_cast<size_t>(kFrameLines + 90)) << what;
    EXPECT_EQ(drawn[kFrameLines].y1, 340 - 300 / c.divisor) << what;

    // Each label as large text alone draws it, at single size in white.
    ASSERT_EQ(drawn_labels.size(), 10u) << what;
    std::vector<const char*> texts = c.labels;
    texts.insert(texts.end(), {"   0円", "10日", "20日", "30日"});
    const int xs[10] = {10, 10, 10, 10, 10, 10, 10, 224, 394, 564};
    const int ys[10] = {32, 82, 132, 182, 232, 282, 332, 348, 348, 348};
    clear_graphics();
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(draw_large_text(texts[i], static_cast<int16_t>(xs[i]), static_cast<int16_t>(ys[i]),
                                0, 7, 0, 1, 1), 0);
      EXPECT_EQ(label_box(xs[i], ys[i], i < 7 ? 48 : 32), drawn_labels[i]) << what << " " << texts[i];
    }
    close_main_frame();
    stop_graphics_bios();
    window_stack_reset();
  }
}

// The selected month first; after a key the month before, then the selected
// month again on top; then the key prompt, and the menu screen comes back.
TEST_F(Graphs, LinesInTheirOrder) {
  for (int d = 1; d <= 31; ++d) {
    stats.daily_charge[d] = static_cast<int16_t>(20 * d);
    stats.prev_daily_charge[d] = static_cast<int16_t>(620 - 20 * d);
  }
  // Where the two lines meet (day 16: 320 both) the selected month shows.
  auto charge_y = [](int v) { return 340 - v / 2; };
  // Keys typed after the scale key are dropped before the first wait.
  keys.at_next_wait([] {
    pc98::keyboard_push(pc98::key_code_for_char('1'));
    pc98::keyboard_push(key::kEsc);
  });
  keys.type(key::kEsc);
  keys.at_next_wait([&] {
    const std::vector<Segment> drawn = lines();
    ASSERT_EQ(drawn.size(), static_cast<size_t>(kFrameLines + 30));
    for (int d = 1; d <= 30; ++d) EXPECT_EQ(drawn[kFrameLines + d - 1].palette, 6);
    EXPECT_EQ(pc98::graphics_dot(day_x(2), charge_y(580)), 0);  // no earlier month yet
    EXPECT_EQ(pc98::graphics_dot(day_x(31), charge_y(620)), 6);
  });
  keys.type(key::kSpace);
  bool at_prompt = false;
  keys.at_next_wait([&] {
    at_prompt = true;
    const std::vector<Segment> drawn = lines();
    ASSERT_EQ(drawn.size(), static_cast<size_t>(kFrameLines + 90));
    for (int d = 1; d <= 30; ++d) {
      EXPECT_EQ(drawn[kFrameLines + 30 + d - 1],
                (Segment{day_x(d), charge_y(620 - 20 * d), day_x(d + 1), charge_y(600 - 20 * d), 4}));
      EXPECT_EQ(drawn[kFrameLines + 60 + d - 1], drawn[kFrameLines + d - 1]);
    }
    for (int d = 2; d <= 30; ++d) {
      if (d == 16) continue;
      EXPECT_EQ(pc98::graphics_dot(day_x(d), charge_y(620 - 20 * d)), 4) << d;
      EXPECT_EQ(pc98::graphics_dot(day_x(d), charge_y(20 * d)), 6) << d;
    }
    EXPECT_EQ(pc98::graphics_dot(day_x(16), charge_y(320)), 6);
    EXPECT_EQ(read_cell_code(2, 53),
              two_cell_code(static_cast<uint8_t>("何"[0]), static_cast<uint8_t>("何"[1])));
  });
  keys.type(key::kSpace);
  EXPECT_EQ(show_charge_graph(), 0);
  EXPECT_TRUE(at_prompt);
  EXPECT_EQ(keys.waits(), 3);

  // Cleared after the prompt, before the frame and the banner come back.
  const std::vector<GraphicsCall>& calls = testing_support::graphics_calls();
  size_t last_line = 0;
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].interrupt == kLine) last_line = i;
  ASSERT_LT(last_line + 1, calls.size());
  EXPECT_EQ(calls[last_line + 1].interrupt, 0xA5);
  ASSERT_NE(main_frame, nullptr);
  EXPECT_EQ(pc98::graphics_dot(300, 190), 0);  // no grid line left
  EXPECT_GT(dots_of(banner_colour, 400, 300, 559, 363), 500);
  EXPECT_EQ(testing_support::transcript().substr(testing_support::transcript().size() - 4), "\x1b[2J");
}

}  // namespace
