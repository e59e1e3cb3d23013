// The screen as a PNG file, through libpng. A build without libpng (the web
// build, whose screen is the page's canvas) writes none.
#include "pc98/screen.h"

#ifdef RUKOSA_NO_PNG

namespace pc98 {
bool write_screen_png(const std::string&) { return false; }
}  // namespace pc98

#else

#include <png.h>

#include <cstdio>
#include <string>

#include "pc98/host_file.h"

namespace pc98 {

namespace {

// libpng writes into memory; the bytes then replace the file whole.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}
void flush_nothing(png_structp) {}

}  // namespace

bool write_screen_png(const std::string& host_path) {
  std::vector<uint8_t> rgb;
  render_screen_rgb(rgb, true);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return false;
  }
  std::vector<png_bytep> row_pointers(kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    row_pointers[y] = &rgb[static_cast<size_t>(y) * kScreenWidth * 3];
  std::string bytes;
  volatile bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &bytes, append_bytes, flush_nothing);
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, row_pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return ok && host_file::write_whole(host_path, bytes);
}

}  // namespace pc98

#endif
