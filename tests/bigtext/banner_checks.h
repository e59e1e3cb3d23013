// Checks shared by the banner tests of both editions: the plane the banner
// should leave, painted here from the character generator's glyphs at the
// banner's own positions, and the comparison of the screen with a golden PNG.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/png.h"
#include "pc98/font.h"
#include "pc98/lio.h"
#include "pc98/screen.h"
#include "tests/support/png_file.h"

namespace bigtext_testing {

// One line of the banner: glyph codes from x at y, enlarged scale x scale;
// one-byte glyphs (80xxh) advance 8 dots a scale, the others 16.
struct BannerLine {
  std::vector<uint16_t> codes;
  int x, y, scale;
};

// The glyph codes of a one-byte string.
inline std::vector<uint16_t> one_byte_codes(const std::string& s) {
  std::vector<uint16_t> codes;
  for (char c : s) codes.push_back(static_cast<uint16_t>(0x8000 | static_cast<uint8_t>(c)));
  return codes;
}

constexpr uint16_t kTsuki = 0x376E;  // 月
constexpr uint16_t kGou = 0x3966;    // 号

// The program name: Ｒ Ｕ Ｋ Ｏ Ｓ Ａ ９ ８ at (64, 20), 4 x 4.
inline BannerLine name_line() {
  return BannerLine{{0x2352, 0x2355, 0x234B, 0x234F, 0x2353, 0x2341, 0x2339, 0x2338}, 64, 20, 4};
}

inline BannerLine month_line(int month) {
  std::vector<uint16_t> codes = one_byte_codes(std::to_string(month));
  codes.push_back(kTsuki);
  codes.push_back(kGou);
  return BannerLine{codes, 400, 300, 4};
}

// Paint the lines in order, each glyph cell wholly (clear dots in colour 0),
// as a put with background 0 leaves it.
inline std::vector<uint8_t> expected_plane(const std::vector<BannerLine>& lines, uint8_t colour) {
  std::vector<uint8_t> plane(640 * 400, 0);
  for (const BannerLine& line : lines) {
    int x = line.x;
    for (uint16_t code : line.codes) {
      const pc98::GlyphRows g = pc98::font_glyph(code);
      const int w = 8 * g.width_bytes, h = 8 * g.height_units;
      for (int y = 0; y < h * line.scale; ++y) {
        for (int dx = 0; dx < w * line.scale; ++dx) {
          const int gx = dx / line.scale, gy = y / line.scale;
          const bool on = g.rows[gy * g.width_bytes + gx / 8] & (0x80 >> (gx % 8));
          plane[(line.y + y) * 640 + x + dx] = on ? colour : 0;
        }
      }
      x += ((code >> 8) == 0x80 ? 8 : 16) * line.scale;
    }
  }
  return plane;
}

// Every dot of the graphics plane against the expectation; reports the first
// difference only.
inline void expect_plane(const std::vector<uint8_t>& expected) {
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x)
      if (pc98::graphics_dot(x, y) != expected[y * 640 + x]) {
        ADD_FAILURE() << "dot " << x << "," << y << " is " << int(pc98::graphics_dot(x, y))
                      << ", expected " << int(expected[y * 640 + x]);
        return;
      }
}

// The smallest rectangle holding every set dot of the plane.
struct Extent {
  int x1 = 640, y1 = 400, x2 = -1, y2 = -1;
};
inline Extent plane_extent(int y_from, int y_to) {
  Extent e;
  for (int y = y_from; y <= y_to; ++y)
    for (int x = 0; x < 640; ++x)
      if (pc98::graphics_dot(x, y) != 0) {
        e.x1 = std::min(e.x1, x);
        e.x2 = std::max(e.x2, x);
        e.y1 = std::min(e.y1, y);
        e.y2 = std::max(e.y2, y);
      }
  return e;
}

// The screen image against a golden PNG beside the test. With
// RUKOSA_UPDATE_GOLDEN set, the image is written there instead (to be looked
// at before it is committed).
inline void expect_golden_png(const std::string& path) {
  if (std::getenv("RUKOSA_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(host::write_screen_png(path));
    return;
  }
  const test_support::Picture png = test_support::read_png(path);
  ASSERT_FALSE(png.empty()) << path;
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 400);
  const std::vector<uint8_t>& golden = png.rgb;
  std::vector<uint8_t> screen;
  pc98::render_screen_rgb(screen, true);
  ASSERT_EQ(screen.size(), golden.size());
  for (size_t i = 0; i < screen.size(); ++i)
    if (screen[i] != golden[i]) {
      ADD_FAILURE() << "pixel " << (i / 3) % 640 << "," << (i / 3) / 640 << " differs from " << path;
      return;
    }
}

}  // namespace bigtext_testing
