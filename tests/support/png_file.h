// Reading a PNG file back as its dots, for tests that compare screenshots
// and the program's PNG files (libpng directly, not the program's own code).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // three bytes a dot, row by row

  bool empty() const { return rgb.empty(); }
  // The dot's three bytes (x, y inside the picture).
  const uint8_t* dot(int x, int y) const {
    return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
  }
  // The dot as 0xRRGGBB; outside the picture kOutside, a colour no dot has.
  static constexpr uint32_t kOutside = 0xFFFFFFFFu;
  uint32_t colour(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return kOutside;
    const uint8_t* d = dot(x, y);
    return static_cast<uint32_t>(d[0] << 16 | d[1] << 8 | d[2]);
  }
};

// The file at path as RGB dots; an empty picture when it cannot be read.
Picture read_png(const std::string& path);
// The same of a PNG's bytes (a kitty picture's payload, an encoder's output).
Picture read_png_bytes(const std::string& bytes);

// Base64 decoded, to its padding or the first character outside the
// alphabet (the kitty graphics protocol's payloads).
std::string unbase64(const std::string& text);

}  // namespace test_support
