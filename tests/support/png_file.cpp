// PNG files read with libpng's simplified API, converted to 8-bit RGB.
#include "tests/support/png_file.h"

#include <png.h>

namespace test_support {

namespace {

// The image libpng began to read, finished as RGB dots.
Picture finish(png_image& image) {
  image.format = PNG_FORMAT_RGB;
  Picture p;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  // The null background makes libpng lay transparent dots over what the buffer holds, which resize
  // left zero, so they come out over black. Stride 0 means rows packed without gaps, as dot()
  // expects.
  if (png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return {};
  }
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  return p;
}

}  // namespace

Picture read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  return finish(image);
}

Picture read_png_bytes(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return {};
  return finish(image);
}

std::string unbase64(const std::string& text) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const size_t v = kAlphabet.find(c);
    // The padding sign is outside the alphabet, so it ends the loop as a line break would; fewer
    // than eight bits left over are dropped.
    if (v == std::string::npos) break;
    bits = bits << 6 | static_cast<uint32_t>(v);
    count += 6;
    // For "TWFu", T (19) and W (22) make 1238 in 12 bits; count falls to 4 and 1238 >> 4 is 77,
    // "M". The four low bits wait for the next character.
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>(bits >> count & 0xFF));
    }
  }
  return out;
}

}  // namespace test_support
