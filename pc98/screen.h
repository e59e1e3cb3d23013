// The screen a person sees: the graphics plane behind, text VRAM in front.
#pragma once
#include <cstdint>
#include <vector>

namespace pc98 {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 400;

// 640 x 400 RGB pixels, three bytes each, row by row. blink_phase_on false
// hides blinking glyphs (the front ends' blink); true shows them.
void render_screen_rgb(std::vector<uint8_t>& rgb, bool blink_phase_on = true);

}  // namespace pc98
