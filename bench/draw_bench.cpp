// Benchmarks of the drawing pieces the screens repeat: glyph enlargement,
// large text on the graphics plane, the whole banner, printing into a framed
// text window, and a glyph read from the character generator's ROM image.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "program/app/colours.h"
#include "program/app/stats.h"
#include "program/bigtext/banner.h"
#include "program/bigtext/enlarge.h"
#include "program/bigtext/glyph.h"
#include "program/bigtext/large_text.h"
#include "pc98/font.h"
#include "pc98/machine.h"
#include "program/textui/gbios.h"
#include "program/textui/window.h"

namespace {

// A fresh machine with the graphics BIOS started, as the main menu has it.
void start_machine() {
  pc98::machine_reset();
  reset_graphics_bios_state();
  reset_large_text_state();
  window_stack_reset();
  if (start_graphics_bios() != 0) std::abort();
}

// One 16 x 16 glyph enlarged range(0) times each way, with bold and a hatch.
void BM_EnlargeGlyph(benchmark::State& state) {
  start_machine();
  const int16_t scale = static_cast<int16_t>(state.range(0));
  const pc98::FarPtr glyph = graphics_glyph_buffer();
  fetch_glyph(glyph, sjis_pair_to_jis(0x8C8E));  // 月
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        enlarge_glyph(kPatternBuffer, glyph, scale, scale, kLargeBold | kLargeLightHatch));
  }
  state.SetItemsProcessed(state.iterations());
  stop_graphics_bios();
}
BENCHMARK(BM_EnlargeGlyph)->Arg(1)->Arg(4)->Arg(8);

// A line of mixed one-byte and two-byte text in large characters.
void BM_DrawLargeText(benchmark::State& state) {
  start_machine();
  const int16_t scale = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(draw_large_text("RUKOSA 3月号", 8, 8, 0, 6, 0, scale, scale));
  }
  state.SetItemsProcessed(state.iterations());
  stop_graphics_bios();
}
BENCHMARK(BM_DrawLargeText)->Arg(1)->Arg(2)->Arg(4);

// The screen banner, as every return to the main menu draws it.
void BM_DrawBanner(benchmark::State& state) {
  start_machine();
  stats.month = 3;
  banner_colour = 6;
  for (auto _ : state) {
    benchmark::DoNotOptimize(draw_banner());
  }
  state.SetItemsProcessed(state.iterations());
  stop_graphics_bios();
}
BENCHMARK(BM_DrawBanner)->Unit(benchmark::kMicrosecond);

// A report-sized line of Shift-JIS text into a scrolling framed window.
void BM_WindowPrint(benchmark::State& state) {
  start_machine();
  TextWindow* w = window_new(10, 5, 60, 12);
  if (w == nullptr || window_open(w, 1, 7, 0, "bench") != 0) std::abort();
  const char* line = "今月の電話料金   12345円  通話時間  678分\n";
  for (auto _ : state) {
    benchmark::DoNotOptimize(window_print(line, w));
  }
  state.SetItemsProcessed(state.iterations());
  window_close(w);
  stop_graphics_bios();
}
BENCHMARK(BM_WindowPrint);

// A glyph read from the character generator's ROM image: what every read costs.
void BM_BuiltGlyph(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(pc98::font_glyph(0x376E).rows);
}
BENCHMARK(BM_BuiltGlyph);

}  // namespace

BENCHMARK_MAIN();
