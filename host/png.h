// PNG files of the screen (the machine's pixels, pc98/screen.h), for the
// screen dumps and the window's screenshots. A build without libpng (the
// web build, whose screen is the page's canvas) makes none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// An RGB image (three bytes a pixel, row by row) as the bytes of a PNG file;
// false when none can be made. An image of 16 colours or fewer (the screen
// has 8) is written with a palette: the same dots in a smaller file.
bool png_of_rgb(const std::vector<uint8_t>& rgb, int width, int height, std::string& bytes);

// The screen as it is now, blinking glyphs shown.
bool screen_png(std::string& bytes);
// The screen written as a PNG file (host/own_file.h); false when it cannot be.
bool write_screen_png(const std::string& host_path);

}  // namespace host
