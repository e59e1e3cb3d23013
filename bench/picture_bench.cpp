// What a whole redraw of the screen as a terminal picture costs the
// program: the composite 640 x 400 screen, its sixel and kitty encodings,
// the braille screen from scratch and with the plane's cells kept, and a
// screenshot's PNG, on the main menu's screen (the banner on the graphics
// plane, text over it) and a graph's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "program/app/colours.h"
#include "program/app/stats.h"
#include "program/bigtext/banner.h"
#include "program/bigtext/large_text.h"
#include "host/plane_text.h"
#include "host/png.h"
#include "host/tty/terminal_picture.h"
#include "host/tty/tty.h"
#include "pc98/machine.h"
#include "pc98/lio.h"
#include "pc98/screen.h"
#include "program/reports/graphs.h"
#include "program/textui/gbios.h"
#include "program/textui/window.h"

namespace {

void start_menu_screen() {
  pc98::machine_reset();
  reset_graphics_bios_state();
  reset_large_text_state();
  window_stack_reset();
  if (start_graphics_bios() != 0) std::abort();
  stats.month = 3;
  banner_colour = 6;
  draw_banner();
}

// A daily graph as the program draws it: scale labels in large text of
// scale 1, the grid, day ticks, axes and a month's polyline.
void start_graph_screen() {
  start_menu_screen();
  clear_graphics();
  const char* const labels[] = {" 600円", " 500円", " 400円", " 300円", " 200円", " 100円", "   0円"};
  for (int i = 0; i < 7; ++i) draw_large_text(labels[i], 10, static_cast<int16_t>(32 + 50 * i), 0, 7, 0, 1, 1);
  draw_large_text("10日", 224, 348, 0, 7, 0, 1, 1);
  draw_large_text("20日", 394, 348, 0, 7, 0, 1, 1);
  draw_large_text("30日", 564, 348, 0, 7, 0, 1, 1);
  for (int i = 0; i < 6; ++i) graphics_line(70, static_cast<int16_t>(40 + 50 * i), 600, static_cast<int16_t>(40 + 50 * i), 5);
  for (int d = 0; d < 31; ++d) graphics_line(static_cast<int16_t>(87 + 17 * d), 340, static_cast<int16_t>(87 + 17 * d), 345, 255);
  graphics_line(70, 32, 70, 340, 255);
  graphics_line(70, 340, 600, 340, 255);
  int16_t values[32] = {};
  for (int d = 1; d <= 31; ++d) values[d] = static_cast<int16_t>((d * 97) % 600);
  draw_day_polyline(values, 2, 6);
}

void BM_ComposeScreen(benchmark::State& state) {
  start_menu_screen();
  std::vector<uint8_t> rgb;
  for (auto _ : state) {
    pc98::render_screen_rgb(rgb, true);
    benchmark::DoNotOptimize(rgb.data());
  }
  stop_graphics_bios();
}
BENCHMARK(BM_ComposeScreen)->Unit(benchmark::kMillisecond);

// A whole redraw: compose, then encode (first range 0: sixel, 1: kitty;
// second range 0: the menu, 1: a graph).
void BM_WholeRedraw(benchmark::State& state) {
  if (state.range(1) == 0) start_menu_screen();
  else start_graph_screen();
  std::vector<uint8_t> rgb;
  size_t bytes = 0;
  for (auto _ : state) {
    pc98::render_screen_rgb(rgb, true);
    const std::string out = state.range(0) == 0 ? host::encode_sixel(rgb, 640, 400)
                                                : host::encode_kitty(rgb, 640, 400, 1);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  stop_graphics_bios();
}
// The terminal's braille screen (range 0: the menu's banner, 1: a graph),
// the plane's characters found in it; and the finding alone.
void BM_BrailleScreen(benchmark::State& state) {
  if (state.range(0) == 0) start_menu_screen();
  else start_graph_screen();
  for (auto _ : state) {
    const std::vector<host::TtyCell> cells = host::compose_tty_screen(true, true);
    benchmark::DoNotOptimize(cells.data());
  }
  stop_graphics_bios();
}
BENCHMARK(BM_BrailleScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The braille screen as the tty draws it after a key that changed text
// only: the plane's cells kept (its bytes compared), the text composed.
void BM_BrailleScreenKept(benchmark::State& state) {
  if (state.range(0) == 0) start_menu_screen();
  else start_graph_screen();
  host::PlaneCellsCache kept;
  for (auto _ : state) {
    const std::vector<host::TtyCell> cells = host::compose_tty_screen(true, &kept.current(), false);
    benchmark::DoNotOptimize(cells.data());
  }
  stop_graphics_bios();
}
BENCHMARK(BM_BrailleScreenKept)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A screenshot: the screen as a PNG file's bytes (range 0: the menu, 1: a
// graph).
void BM_ScreenPng(benchmark::State& state) {
  if (state.range(0) == 0) start_menu_screen();
  else start_graph_screen();
  std::string bytes;
  for (auto _ : state) {
    if (!host::screen_png(bytes)) std::abort();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  stop_graphics_bios();
}
BENCHMARK(BM_ScreenPng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlaneText(benchmark::State& state) {
  if (state.range(0) == 0) start_menu_screen();
  else start_graph_screen();
  std::vector<uint8_t> plane(static_cast<size_t>(pc98::kGraphicsWidth) * pc98::kGraphicsHeight);
  size_t found = 0;
  for (auto _ : state) {
    for (int y = 0; y < pc98::kGraphicsHeight; ++y)
      for (int x = 0; x < pc98::kGraphicsWidth; ++x)
        plane[static_cast<size_t>(y) * pc98::kGraphicsWidth + static_cast<size_t>(x)] = pc98::graphics_dot(x, y);
    found = host::take_plane_text(plane, 16).size();
    benchmark::DoNotOptimize(plane.data());
  }
  state.counters["characters"] = static_cast<double>(found);
  stop_graphics_bios();
}
BENCHMARK(BM_PlaneText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_WholeRedraw)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
