// Fonts through FreeType: a gzip-compressed file is decompressed into memory
// first (a face read through a compressed stream goes back to the file's
// start at every backward seek, which the bitmap font driver does often).
#include "tools/cgrom/font_face.h"

#include FT_GZIP_H

#include <cstdlib>
#include <fstream>
#include <vector>

namespace cgrom_tool {
namespace {

// FreeType's memory callbacks for the decompression.
void* ft_alloc(FT_Memory, long size) { return std::malloc(static_cast<size_t>(size)); }
void ft_free(FT_Memory, void* block) { std::free(block); }
void* ft_realloc(FT_Memory, long, long new_size, void* block) {
  return std::realloc(block, static_cast<size_t>(new_size));
}

// The whole of a gzip file, decompressed; null when it cannot be read.
std::unique_ptr<FT_Byte[]> read_gzip_file(const std::string& path, size_t& size_out) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff length = in.tellg();
  if (length < 18 || length > (64 << 20)) return nullptr;
  std::vector<FT_Byte> packed(static_cast<size_t>(length));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(packed.data()), length)) return nullptr;
  // The gzip trailer's last word: the decompressed size (modulo 4 GiB).
  const size_t n = packed.size();
  const FT_ULong size = static_cast<FT_ULong>(packed[n - 4]) | static_cast<FT_ULong>(packed[n - 3]) << 8 |
                        static_cast<FT_ULong>(packed[n - 2]) << 16 | static_cast<FT_ULong>(packed[n - 1]) << 24;
  if (size == 0 || size > (64u << 20)) return nullptr;
  auto plain = std::make_unique<FT_Byte[]>(size);
  FT_MemoryRec_ memory{nullptr, ft_alloc, ft_free, ft_realloc};
  FT_ULong got = size;
  if (FT_Gzip_Uncompress(&memory, plain.get(), &got, packed.data(), static_cast<FT_ULong>(n)) != 0 ||
      got != size)
    return nullptr;
  size_out = size;
  return plain;
}

}  // namespace

FontFace::FontFace(FT_Library lib, const std::string& path, bool unicode, int pixels) {
  if (path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0) data_ = read_gzip_file(path, size_);
  const FT_Error error = data_ ? FT_New_Memory_Face(lib, data_.get(), static_cast<FT_Long>(size_), 0, &face_)
                               : FT_New_Face(lib, path.c_str(), 0, &face_);
  if (error != 0) {
    face_ = nullptr;
    return;
  }
  if (unicode) {
    FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
  } else if (face_->charmap == nullptr && face_->num_charmaps > 0) {
    // The bitmap fonts' own encoding (JIS X 0208 or JIS X 0201 codes).
    FT_Set_Charmap(face_, face_->charmaps[0]);
  }
  if (face_->num_fixed_sizes > 0 && !unicode) {
    FT_Select_Size(face_, 0);
  } else {
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels));
  }
  ascent_ = static_cast<int>((face_->size->metrics.ascender + 32) >> 6);
}

FontFace::~FontFace() {
  if (face_ != nullptr) FT_Done_Face(face_);
}

bool FontFace::render(uint32_t code, uint8_t* rows, int width, int height) const {
  if (face_ == nullptr) return false;
  const FT_UInt index = FT_Get_Char_Index(face_, code);
  if (index == 0) return false;
  if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
  const FT_GlyphSlot slot = face_->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  const int stride = (width + 7) / 8;
  const int top = ascent_ - slot->bitmap_top;
  for (int r = 0; r < static_cast<int>(bm.rows); ++r) {
    const int y = top + r;
    if (y < 0 || y >= height) continue;
    const unsigned char* src = bm.buffer + r * bm.pitch;
    for (int c = 0; c < static_cast<int>(bm.width); ++c) {
      const int x = slot->bitmap_left + c;
      if (x < 0 || x >= width) continue;
      const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (src[c / 8] & (0x80 >> (c % 8))) != 0
                                                          : src[c] >= 0x80;
      if (on) rows[y * stride + x / 8] = static_cast<uint8_t>(rows[y * stride + x / 8] | (0x80 >> (x % 8)));
    }
  }
  return true;
}

}  // namespace cgrom_tool
