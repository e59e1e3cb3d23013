// The screen a person sees: the graphics plane behind, text VRAM in front.
#pragma once
#include <cstdint>
#include <vector>

#include "pc98/display.h"

namespace pc98 {

// The composite covers the whole display.
constexpr int kScreenWidth = kDisplayWidth;
constexpr int kScreenHeight = kDisplayHeight;

// 640 x 400 RGB pixels, three bytes each, row by row. blink_phase_on false
// hides blinking glyphs (the front ends' blink); true shows them.
void render_screen_rgb(std::vector<uint8_t>& rgb, bool blink_phase_on = true);

}  // namespace pc98
