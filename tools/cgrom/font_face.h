// One bitmap or outline font opened through FreeType, rendering a character
// into a cell of packed rows.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace cgrom_tool {

class FontFace {
 public:
  // unicode: look characters up by Unicode (the 8-dot font) rather than by
  // the font's own encoding (the JIS X 0208 and JIS X 0201 bitmap fonts).
  // pixels: the size of an outline font; a bitmap font takes its first size.
  FontFace(FT_Library lib, const std::string& path, bool unicode, int pixels);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool ok() const { return face_ != nullptr; }

  // Render the character into a cleared w x h cell, its rows from the font's
  // ascent line down. False when the font lacks it.
  bool render(uint32_t code, uint8_t* rows, int width, int height) const;

 private:
  std::unique_ptr<FT_Byte[]> data_;  // a gzip-compressed file, decompressed
  size_t size_ = 0;
  FT_Face face_ = nullptr;
  int ascent_ = 0;
};

}  // namespace cgrom_tool
