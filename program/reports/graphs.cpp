// The daily graphs: scale key, labels, grid, day ticks, axes, and the
// polylines of the selected month and the month before.
#include "program/reports/graphs.h"

#include "program/app/main_menu.h"
#include "program/app/stats.h"
#include "program/bigtext/large_text.h"
#include "pc98/cpu.h"
#include "pc98/libc.h"
#include "program/textui/gbios.h"
#include "program/textui/keyboard.h"

namespace {

// The values of the six grid lines from the top down.
using LabelTable = const char* const[6];

struct Scale {
  int16_t divisor;  // yen per dot
  const LabelTable* labels;
};

LabelTable labels_600 = {" 600円", " 500円", " 400円", " 300円", " 200円", " 100円"};
LabelTable labels_1200 = {"1200円", "1000円", " 800円", " 600円", " 400円", " 200円"};
LabelTable labels_1800 = {"1800円", "1500円", "1200円", " 900円", " 600円", " 300円"};
LabelTable labels_2400 = {"2400円", "2000円", "1600円", "1200円", " 800円", " 400円"};
LabelTable labels_3000 = {"3000円", "2500円", "2000円", "1500円", "1000円", " 500円"};
LabelTable labels_300 = {" 300円", " 250円", " 200円", " 150円", " 100円", "  50円"};

// The graph's own scale when the key names none of 1 to 5.
constexpr Scale kFeeDefault = {1, &labels_300};
constexpr Scale kChargeDefault = {2, &labels_600};

struct Graph {
  const char* prompt;
  Scale default_scale;
  const int16_t* month_values;
  const int16_t* previous_values;
};

// The base line lies at y 340 and the top grid line 300 dots above it.
constexpr int16_t kBaseY = 340;
constexpr int16_t kAxisX = 70;
constexpr int16_t kGridRight = 600;
constexpr int16_t kFirstDayX = 87;
constexpr int16_t kDaySpacing = 17;

// One key through DOS, echoed to the console; its character.
uint8_t read_scale_key() {
  pc98::Regs r;
  r.ax = 0x0100;
  pc98::int86(0x21, r);
  return r.al();
}

Scale scale_for_key(uint8_t key, const Scale& fallback) {
  switch (key) {
    case '1': return {2, &labels_600};
    case '2': return {4, &labels_1200};
    case '3': return {6, &labels_1800};
    case '4': return {8, &labels_2400};
    case '5': return {10, &labels_3000};
    // Kept quirk: "The graph takes any key for its scale" (docs/QUIRKS.md).
    default: return fallback;
  }
}

void draw_label(const char* text, int16_t x, int16_t y) {
  draw_large_text(text, x, y, 0, 7, 0, 1, 1);
}

void draw_frame_of_graph(const LabelTable& labels) {
  for (int i = 0; i < 6; ++i) draw_label(labels[i], 10, static_cast<int16_t>(32 + 50 * i));
  draw_label("   0円", 10, 332);
  draw_label("10日", 224, 348);
  draw_label("20日", 394, 348);
  draw_label("30日", 564, 348);
  for (int i = 0; i < 6; ++i) {
    const auto y = static_cast<int16_t>(40 + 50 * i);
    graphics_line(kAxisX, y, kGridRight, y, 5);
  }
  for (int d = 0; d < 31; ++d) {
    const auto x = static_cast<int16_t>(kFirstDayX + kDaySpacing * d);
    graphics_line(x, kBaseY, x, 345, 255);
  }
  graphics_line(kAxisX, 32, kAxisX, kBaseY, 255);
  graphics_line(kAxisX, kBaseY, kGridRight, kBaseY, 255);
}

int show_graph(const Graph& graph) {
  close_main_frame();
  pc98::libc::printf("%s", graph.prompt);
  const Scale scale = scale_for_key(read_scale_key(), graph.default_scale);

  draw_frame_of_graph(*scale.labels);
  draw_day_polyline(graph.month_values, scale.divisor, 6);
  flush_keyboard();
  read_key();
  // The month before, then this month again so that it lies on top.
  draw_day_polyline(graph.previous_values, scale.divisor, 4);
  draw_day_polyline(graph.month_values, scale.divisor, 6);

  wait_any_key();
  clear_graphics();
  return reopen_menu_screen();
}

}  // namespace

void draw_day_polyline(const int16_t* values, int16_t divisor, int16_t palette) {
  int16_t height[32];
  // Kept quirk: "Every month is listed and plotted with 31 days" (docs/QUIRKS.md).
  for (int d = 1; d <= 31; ++d) height[d] = static_cast<int16_t>(values[d] / divisor);
  auto x_of = [](int d) { return static_cast<int16_t>(kFirstDayX + kDaySpacing * (d - 1)); };
  // A height beyond the 16-bit range of dot coordinates wraps as it would
  // on the machine.
  auto y_of = [&](int d) {
    return static_cast<int16_t>(static_cast<uint16_t>(kBaseY - height[d]));
  };
  for (int d = 1; d <= 30; ++d) graphics_line(x_of(d), y_of(d), x_of(d + 1), y_of(d + 1), palette);
}

int show_fee_graph() {
  return show_graph({"電話料金の上限は？1-5(1:600 2:1200 3:1800 4:2400 5:3000)", kFeeDefault,
                     stats.daily_fee, stats.prev_daily_fee});
}

int show_charge_graph() {
  return show_graph({"課金の上限は？1-5(1:600 2:1200 3:1800 4:2400 5:3000)", kChargeDefault,
                     stats.daily_charge, stats.prev_daily_charge});
}
