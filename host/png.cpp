// PNG files through libpng. libpng is loaded with the dynamic loader when the
// first PNG is written (RUKOSA_PNG_LOADED), so that a run that writes none
// never loads it and zlib; a build that links it in calls it directly.
#include "host/png.h"

#include "host/own_file.h"
#include "pc98/screen.h"

#ifdef RUKOSA_NO_PNG

namespace host {
bool png_of_rgb(const std::vector<uint8_t>&, int, int, std::string&) { return false; }
}  // namespace host

#else

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef RUKOSA_PNG_LOADED
#include <dlfcn.h>
#endif

namespace host {

namespace {

// The libpng functions the writer calls.
#define RUKOSA_PNG_FUNCTIONS(X)                                                                  \
  X(create_write_struct) X(create_info_struct) X(destroy_write_struct) X(get_io_ptr)             \
  X(set_longjmp_fn) X(set_write_fn) X(set_IHDR) X(set_PLTE) X(set_rows) X(write_png)
struct PngFunctions {
#define RUKOSA_PNG_POINTER(name) decltype(&png_##name) name = nullptr;
  RUKOSA_PNG_FUNCTIONS(RUKOSA_PNG_POINTER)
#undef RUKOSA_PNG_POINTER
};

// The functions, or null when the library cannot be loaded or lacks one.
const PngFunctions* png_functions() {
  static const PngFunctions* const functions = [] () -> const PngFunctions* {
    static PngFunctions f;
#ifdef RUKOSA_PNG_LOADED
    // The soname of the library the headers are of.
    static_assert(PNG_LIBPNG_VER_MAJOR == 1 && PNG_LIBPNG_VER_MINOR == 6 && PNG_LIBPNG_VER_SONUM == 16);
    void* library = ::dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
#define RUKOSA_PNG_RESOLVE(name)                                                       \
  f.name = reinterpret_cast<decltype(f.name)>(::dlsym(library, "png_" #name));       \
  if (f.name == nullptr) return nullptr;
    RUKOSA_PNG_FUNCTIONS(RUKOSA_PNG_RESOLVE)
#undef RUKOSA_PNG_RESOLVE
#else
#define RUKOSA_PNG_LINKED(name) f.name = &png_##name;
    RUKOSA_PNG_FUNCTIONS(RUKOSA_PNG_LINKED)
#undef RUKOSA_PNG_LINKED
#endif
    return &f;
  }();
  return functions;
}

// libpng writes into memory; the bytes then replace the file whole.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_functions()->get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}
void flush_nothing(png_structp) {}

// An image of few colours as a palette (sorted by RGB) and its rows of
// indices packed at the least bit depth that holds them (1, 2 or 4 bits, the
// leftmost dot in the high bits): a fifth or less of the RGB rows for zlib to
// read, and a smaller file with the same dots. False when the image has more
// than 16 colours.
struct PaletteImage {
  std::vector<png_color> palette;  // empty: the rows are the RGB ones
  int colour_type = PNG_COLOR_TYPE_RGB;
  int bit_depth = 8;
  size_t row_bytes = 0;
  std::vector<uint8_t> rows;
};
bool palette_image(const std::vector<uint8_t>& rgb, int width, int height, PaletteImage& image) {
  const size_t dots = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint32_t> colours;
  uint32_t last = 0xFFFFFFFF;
  for (size_t i = 0; i < dots; ++i) {
    const uint32_t c = uint32_t{rgb[i * 3]} << 16 | uint32_t{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2];
    if (c == last) continue;
    last = c;
    if (std::find(colours.begin(), colours.end(), c) != colours.end()) continue;
    if (colours.size() == 16) return false;
    colours.push_back(c);
  }
  std::sort(colours.begin(), colours.end());
  image.colour_type = PNG_COLOR_TYPE_PALETTE;
  image.bit_depth = colours.size() <= 2 ? 1 : colours.size() <= 4 ? 2 : 4;
  image.palette.clear();
  for (const uint32_t c : colours)
    image.palette.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                      static_cast<png_byte>(c)});
  const int per_byte = 8 / image.bit_depth;
  image.row_bytes = (static_cast<size_t>(width) + static_cast<size_t>(per_byte) - 1) / static_cast<size_t>(per_byte);
  image.rows.assign(image.row_bytes * static_cast<size_t>(height), 0);
  last = 0xFFFFFFFF;
  uint8_t index = 0;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &image.rows[static_cast<size_t>(y) * image.row_bytes];
    for (int x = 0; x < width; ++x) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
      const uint32_t c = uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
      if (c != last) {
        last = c;
        index = static_cast<uint8_t>(std::lower_bound(colours.begin(), colours.end(), c) - colours.begin());
      }
      const int shift = 8 - image.bit_depth * (x % per_byte + 1);
      row[x / per_byte] = static_cast<uint8_t>(row[x / per_byte] | index << shift);
    }
  }
  return true;
}

}  // namespace

bool png_of_rgb(const std::vector<uint8_t>& rgb, int width, int height, std::string& bytes) {
  bytes.clear();
  if (width <= 0 || height <= 0 ||
      rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
    return false;
  const PngFunctions* lib = png_functions();
  if (lib == nullptr) return false;
  png_structp png = lib->create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? lib->create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    lib->destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return false;
  }
  PaletteImage indexed;
  if (!palette_image(rgb, width, height, indexed)) indexed = PaletteImage{};
  // libpng only reads the rows it writes.
  std::vector<png_bytep> row_pointers(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    row_pointers[static_cast<size_t>(y)] =
        !indexed.palette.empty()
            ? &indexed.rows[static_cast<size_t>(y) * indexed.row_bytes]
            : const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * static_cast<size_t>(width) * 3]);
  volatile bool ok = false;
  // png_jmpbuf, through the table.
  if (setjmp(*lib->set_longjmp_fn(png, longjmp, sizeof(jmp_buf))) == 0) {
    lib->set_write_fn(png, &bytes, append_bytes, flush_nothing);
    lib->set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                  indexed.bit_depth, indexed.colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                  PNG_FILTER_TYPE_DEFAULT);
    if (!indexed.palette.empty())
      lib->set_PLTE(png, info, indexed.palette.data(), static_cast<int>(indexed.palette.size()));
    lib->set_rows(png, info, row_pointers.data());
    lib->write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    ok = true;
  }
  lib->destroy_write_struct(&png, &info);
  return ok;
}

}  // namespace host

#endif

namespace host {

bool screen_png(std::string& bytes) {
  std::vector<uint8_t> rgb;
  pc98::render_screen_rgb(rgb, true);
  return png_of_rgb(rgb, pc98::kScreenWidth, pc98::kScreenHeight, bytes);
}

bool write_screen_png(const std::string& host_path) {
  std::string bytes;
  return screen_png(bytes) && write_whole(host_path, bytes);
}

}  // namespace host
