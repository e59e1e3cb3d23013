// banner_icon: the desktop icon, cut from a screenshot of the main menu: the
// banner's name "RUKOSA98" in two rows of four glyphs ("RUKO" over "SA98"),
// dot for dot, on a square of the screen's black.
//
//   banner_icon SCREEN.png ICON.png [SIZE]
//
// SIZE (16 to 1024, 256 unless given) scales the 256 x 256 icon to SIZE x
// SIZE, each dot taking the colour of the dot it falls on (the page's icons
// of 192 and 512).
//
// The banner draws its name from x 64, y 20, eight glyphs of 64 x 64 dots.
// The lowest rows of the right half lie under the edition line, so each row
// keeps the glyphs' upper 60 dots, where the letters are.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kNameX = 64, kNameY = 20, kGlyph = 64, kRowHeight = 60;
constexpr int kIcon = 256, kGap = 16;

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

bool read_png(const char* path, Image& image) {
  png_image p;
  std::memset(&p, 0, sizeof p);
  p.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&p, path)) return false;
  p.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(p.width);
  image.height = static_cast<int>(p.height);
  image.rgb.resize(PNG_IMAGE_SIZE(p));
  return png_image_finish_read(&p, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

bool write_png(const char* path, const Image& image) {
  png_image p;
  std::memset(&p, 0, sizeof p);
  p.version = PNG_IMAGE_VERSION;
  p.width = static_cast<png_uint_32>(image.width);
  p.height = static_cast<png_uint_32>(image.height);
  p.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&p, path, 0, image.rgb.data(), 0, nullptr) != 0;
}

// Copies w x h dots from (sx, sy) of from to (dx, dy) of to.
void copy_block(const Image& from, int sx, int sy, Image& to, int dx, int dy, int w, int h) {
  for (int y = 0; y < h; ++y)
    std::memcpy(&to.rgb[(static_cast<size_t>(dy + y) * to.width + dx) * 3],
                &from.rgb[(static_cast<size_t>(sy + y) * from.width + sx) * 3],
                static_cast<size_t>(w) * 3);
}

}  // namespace

int main(int argc, char** argv) {
  int size = kIcon;
  if (argc == 4) size = std::atoi(argv[3]);
  if ((argc != 3 && argc != 4) || size < 16 || size > 1024) {
    std::fprintf(stderr, "usage: banner_icon SCREEN.png ICON.png [SIZE]\n");
    return 2;
  }
  Image screen;
  if (!read_png(argv[1], screen) || screen.width != 640 || screen.height != 400) {
    std::fprintf(stderr, "banner_icon: %s is not a 640 x 400 screenshot\n", argv[1]);
    return 1;
  }
  Image icon;
  icon.width = icon.height = kIcon;
  icon.rgb.assign(static_cast<size_t>(kIcon) * kIcon * 3, 0);
  const int top = (kIcon - 2 * kRowHeight - kGap) / 2;
  copy_block(screen, kNameX, kNameY, icon, 0, top, 4 * kGlyph, kRowHeight);
  copy_block(screen, kNameX + 4 * kGlyph, kNameY, icon, 0, top + kRowHeight + kGap, 4 * kGlyph,
             kRowHeight);
  if (size != kIcon) {
    Image scaled;
    scaled.width = scaled.height = size;
    scaled.rgb.resize(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        copy_block(icon, x * kIcon / size, y * kIcon / size, scaled, x, y, 1, 1);
    icon = scaled;
  }
  if (!write_png(argv[2], icon)) {
    std::fprintf(stderr, "banner_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
