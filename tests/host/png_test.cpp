// The screen as a PNG file: read back with libpng, the file holds the pixels
// the machine shows.
#include "host/png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc98/lio.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "pc98/screen.h"
#include "pc98/text_cell.h"
#include "tests/support/png_file.h"

namespace {

// A file that cannot be opened gives an empty string, which colour_type turns into -1, so the
// comparison fails without reading out of range.
std::string file_bytes(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

// The PNG's colour type (IHDR, byte 25 of the file): 2 RGB, 3 palette.
int colour_type(const std::string& png) { return png.size() > 25 ? static_cast<uint8_t>(png[25]) : -1; }
// Byte 24 comes after the 8-byte signature, the chunk's 4-byte length and 4-byte type, and 4 bytes
// each of width and height.
int bit_depth(const std::string& png) { return png.size() > 24 ? static_cast<uint8_t>(png[24]) : -1; }

TEST(ScreenPng, TheFileHoldsTheScreensPixels) {
  pc98::machine_reset();
  for (uint16_t off = 0; off < 80 * 25 * 2; off += 2) {  // a blank, invisible text screen
    pc98::pokew(pc98::kTextCodeSeg, off, 0x0020);
    pc98::pokew(pc98::kTextAttrSeg, off, 0x00E1);
  }
  pc98::set_graphics_dot(7, 3, 6);  // yellow, behind the blank text screen
  // (24 * 80 + 79) * 2 = 3998, the last of the 2000 two-byte cells.
  const uint16_t last = (24 * 80 + 79) * 2;
  pc98::pokew(pc98::kTextCodeSeg, last, 0x87);  // a full block, blue
  pc98::pokew(pc98::kTextAttrSeg, last, 0x21);
  const std::string path = std::string(RUKOSA_BUILD_DIR) + "/png_test.png";
  ASSERT_TRUE(host::write_screen_png(path));

  const test_support::Picture png = test_support::read_png(path);
  ASSERT_FALSE(png.empty()) << path;
  const std::vector<uint8_t>& pixels = png.rgb;
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 400);
  std::vector<uint8_t> screen;
  // Nothing changes the machine between the file and this rendering, so the two must agree. Both
  // could be wrong alike, so two dots are also compared with fixed colours below.
  pc98::render_screen_rgb(screen, true);
  EXPECT_EQ(pixels, screen);
  EXPECT_EQ(colour_type(file_bytes(path)), 3) << "the screen's eight colours are not a palette";
  const auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3;
    return std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 3);
  };
  EXPECT_EQ(at(7, 3), (std::vector<uint8_t>{0xFF, 0xFF, 0}));
  // The last cell covers x 632 to 639 and y 384 to 399, so this dot lies inside the blue block.
  EXPECT_EQ(at(636, 390), (std::vector<uint8_t>{0, 0, 0xFF}));
  std::remove(path.c_str());
}

TEST(ScreenPng, ToAnUnwritablePathFails) {
  pc98::machine_reset();
  EXPECT_FALSE(host::write_screen_png("/nonexistent-dir/screen.png"));
}

TEST(RgbPng, AnImageOfAnySizeComesBackAsItWas) {
  const std::vector<uint8_t> rgb = {1, 2, 3, 250, 251, 252, 0, 0, 0, 9, 8, 7, 0x80, 0x40, 0x20, 255, 0, 255};
  std::string bytes;
  ASSERT_TRUE(host::png_of_rgb(rgb, 3, 2, bytes));
  const test_support::Picture png = test_support::read_png_bytes(bytes);
  ASSERT_FALSE(png.empty());
  const std::vector<uint8_t>& back = png.rgb;
  EXPECT_EQ(png.width, 3);
  EXPECT_EQ(png.height, 2);
  EXPECT_EQ(back, rgb);
}

TEST(RgbPng, FewColoursGoInAPaletteWithTheSameDots) {
  // colours in the image, and the bit depth a palette of them takes.
  const struct {
    // The depth is the smallest of 1, 2 and 4 bits that can number the colours: 5 need 3 bits and
    // so take 4. At 17 the image is expected as RGB with 8 bits a channel.
    int colours;
    int type;
    int depth;
  } cases[] = {{1, 3, 1}, {2, 3, 1}, {3, 3, 2}, {4, 3, 2}, {5, 3, 4}, {8, 3, 4}, {16, 3, 4}, {17, 2, 8}};
  for (const auto& c : cases) {
    // 13 x 5: rows that end inside a byte at every bit depth.
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 13 * 5; ++i) {
      // 7 shares no factor with any count in the table and 65 dots exceed 17, so each k turns up:
      // with 5 colours, 0, 2, 4, 1, 3.
      const int k = (i * 7) % c.colours;  // every colour, in no sorted order
      // The first channel alone tells the colours apart; at k = 16 it is 255 - 240 = 15, still in
      // range.
      rgb.insert(rgb.end(), {static_cast<uint8_t>(255 - k * 15), static_cast<uint8_t>(k * 3), static_cast<uint8_t>(k & 1 ? 200 : 0)});
    }
    std::string bytes;
    ASSERT_TRUE(host::png_of_rgb(rgb, 13, 5, bytes));
    EXPECT_EQ(colour_type(bytes), c.type) << c.colours << " colours";
    EXPECT_EQ(bit_depth(bytes), c.depth) << c.colours << " colours";
    const test_support::Picture png = test_support::read_png_bytes(bytes);
    ASSERT_FALSE(png.empty());
    const std::vector<uint8_t>& back = png.rgb;
    EXPECT_EQ(png.width, 13);
    EXPECT_EQ(png.height, 5);
    EXPECT_EQ(back, rgb) << c.colours << " colours";
  }
}

TEST(RgbPng, PixelsThatDoNotFillTheSizeMakeNone) {
  // Not empty at first, so the last check shows that a refused call clears it.
  std::string bytes = "left over";
  // 3 x 2 dots take 18 bytes; 17 is one short.
  EXPECT_FALSE(host::png_of_rgb(std::vector<uint8_t>(17), 3, 2, bytes));
  EXPECT_FALSE(host::png_of_rgb({}, 0, 0, bytes));
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
