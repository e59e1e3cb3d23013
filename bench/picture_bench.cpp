// What a whole redraw of the screen as a terminal picture costs the
// program: the composite 640 x 400 screen, its sixel and kitty encodings,
// on the main menu's screen (the banner on the graphics plane, text over it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/colours.h"
#include "app/stats.h"
#include "bigtext/banner.h"
#include "bigtext/large_text.h"
#include "host/terminal_picture.h"
#include "pc98/machine.h"
#include "pc98/screen.h"
#include "textui/gbios.h"
#include "textui/window.h"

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

// A whole redraw: compose, then encode (range 0: sixel, 1: kitty).
void BM_WholeRedraw(benchmark::State& state) {
  start_menu_screen();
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
BENCHMARK(BM_WholeRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
