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
  X(set_longjmp_fn) X(set_write_fn) X(set_IHDR) X(set_rows) X(write_png)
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
  // libpng only reads the rows it writes.
  std::vector<png_bytep> row_pointers(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    row_pointers[static_cast<size_t>(y)] =
        const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * static_cast<size_t>(width) * 3]);
  volatile bool ok = false;
  // png_jmpbuf, through the table.
  if (setjmp(*lib->set_longjmp_fn(png, longjmp, sizeof(jmp_buf))) == 0) {
    lib->set_write_fn(png, &bytes, append_bytes, flush_nothing);
    lib->set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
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
