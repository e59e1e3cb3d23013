// The character generator's glyph tables, read through FreeType from the
// Shinonome 16-dot fonts and the Misaki 8-dot font a glyph at a time, on its
// first use; graphic characters are drawn from their shapes (font_pieces.cpp).
#include "pc98/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GZIP_H

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "pc98/charset.h"

namespace pc98 {
namespace {

constexpr int kJisFirst = 0x21, kJisLast = 0x7E, kJisSide = kJisLast - kJisFirst + 1;

// The tables have room for every glyph from the start (static storage), so
// that building one allocates nothing of ours and reading one never does.
// A glyph is built on its first read and marked ready.
struct Tables {
  std::array<uint8_t, 256 * 8> small{};         // 00xxh, 8 x 8
  std::array<uint8_t, 256 * 16> ank{};          // 80xxh, 8 x 16
  std::array<uint8_t, 0x80 * 16> row2b{};       // 2Bxxh line pieces, 8 x 16
  std::array<uint8_t, kJisSide * kJisSide * 32> kanji{};  // 16 x 16
  std::array<uint8_t, 32> blank{};
  std::array<bool, 256> one_byte_ready{};       // small and ank of a byte, together
  std::array<bool, 0x80> row2b_ready{};
  std::array<bool, kJisSide * kJisSide> kanji_ready{};
};
Tables& tables() {
  static Tables t;
  return t;
}

std::string g_x11_dir = RUKOSA_FONT_DIR_X11;
std::string g_misaki_dir = RUKOSA_FONT_DIR_MISAKI;

// Half-width katakana A1h-DFh as their full-width forms (for the 8 x 8 glyphs,
// which the 8-dot font has only at full width).
constexpr std::array<char16_t, 0x3F> kWideKana = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7,
    0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8,
    0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB,
    0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD,
    0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1,
    0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF,
    0x30F3, 0x309B, 0x309C,
};

// The machine's one-byte graphic characters 80h-9Fh and E0h-FFh as Unicode,
// from the same table the text screen's dumps use; 0 where the machine shows
// nothing.
char32_t graphic_char(uint8_t b) {
  if ((b >= 0x80 && b <= 0x9F) || b >= 0xE0) return onebyte_to_unicode(b);
  return 0;
}

bool is_ank(uint8_t b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF); }

// FreeType's memory callbacks for the decompression below.
void* ft_alloc(FT_Memory, long size) { return std::malloc(static_cast<size_t>(size)); }
void ft_free(FT_Memory, void* block) { std::free(block); }
void* ft_realloc(FT_Memory, long, long new_size, void* block) {
  return std::realloc(block, static_cast<size_t>(new_size));
}

// The whole of a gzip-compressed font file, decompressed; empty when it cannot
// be read or decompressed. A face read through a compressed stream goes back
// to the file's start at every backward seek, which the font driver does
// often; from memory it reads each byte once.
struct FontData {
  std::unique_ptr<FT_Byte[]> bytes;  // not cleared first: every byte is written
  size_t size = 0;
};
FontData read_gzip_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff length = in.tellg();
  if (length < 18 || length > (64 << 20)) return {};
  std::vector<FT_Byte> packed(static_cast<size_t>(length));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(packed.data()), length)) return {};
  // The gzip trailer's last word: the decompressed size (modulo 4 GiB).
  const size_t n = packed.size();
  const FT_ULong size = static_cast<FT_ULong>(packed[n - 4]) | static_cast<FT_ULong>(packed[n - 3]) << 8 |
                        static_cast<FT_ULong>(packed[n - 2]) << 16 | static_cast<FT_ULong>(packed[n - 1]) << 24;
  if (size == 0 || size > (64u << 20)) return {};
  FontData plain{std::make_unique_for_overwrite<FT_Byte[]>(size), size};
  FT_MemoryRec_ memory{nullptr, ft_alloc, ft_free, ft_realloc};
  FT_ULong got = size;
  if (FT_Gzip_Uncompress(&memory, plain.bytes.get(), &got, packed.data(), static_cast<FT_ULong>(n)) != 0 ||
      got != size)
    return {};
  return plain;
}

// One font face, opened on its first use and kept open until the fonts are
// reloaded.
class FontFile {
 public:
  FontFile(FT_Library lib, const std::string& path, bool unicode, int pixels) {
    if (lib == nullptr) return;
    if (path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0) data_ = read_gzip_file(path);
    const FT_Error error =
        data_.size != 0 ? FT_New_Memory_Face(lib, data_.bytes.get(), static_cast<FT_Long>(data_.size), 0, &face_)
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
  ~FontFile() {
    if (face_ != nullptr) FT_Done_Face(face_);
  }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  // Render the character into a cleared w x h cell, its rows from the font's
  // ascent line down. False when the font lacks it.
  bool render(uint32_t code, uint8_t* rows, int width, int height) const {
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

 private:
  FontData data_;  // the decompressed file a face in memory reads
  FT_Face face_ = nullptr;
  int ascent_ = 0;
};

// An 8 x 8 glyph stretched to 8 x 16, each row twice.
void double_rows(const uint8_t* eight, uint8_t* sixteen) {
  for (int r = 0; r < 8; ++r) sixteen[2 * r] = sixteen[2 * r + 1] = eight[r];
}

// The character the 8 x 8 font shows for a one-byte ASCII or katakana code.
char32_t small_ank_char(uint8_t b) {
  if (b == 0x20) return 0;
  if (b == 0x5C) return 0xFFE5;  // yen, as JIS X 0201 has it
  if (b == 0x7E) return 0xFFE3;  // overline
  if (b < 0x80) return 0xFF01 + (b - 0x21);
  return kWideKana[b - 0xA1];
}

// The fonts, each opened on its first use.
struct Fonts {
  bool lib_tried = false;
  FT_Library lib = nullptr;
  std::unique_ptr<FontFile> kanji, ank, small;
  ~Fonts() { close(); }
  void close() {
    kanji.reset();
    ank.reset();
    small.reset();
    if (lib != nullptr) FT_Done_FreeType(lib);
    lib = nullptr;
    lib_tried = false;
  }
  FT_Library library() {
    if (!lib_tried) {
      lib_tried = true;
      if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
    return lib;
  }
  const FontFile& open(std::unique_ptr<FontFile>& face, const std::string& path, bool unicode,
                       int pixels) {
    if (!face) face = std::make_unique<FontFile>(library(), path, unicode, pixels);
    return *face;
  }
  const FontFile& kanji_font() { return open(kanji, g_x11_dir + "/shnmk16.pcf.gz", false, 16); }
  const FontFile& ank_font() { return open(ank, g_x11_dir + "/shnm8x16r.pcf.gz", false, 16); }
  const FontFile& small_font() { return open(small, g_misaki_dir + "/misaki_gothic.ttf", true, 8); }
};
Fonts& fonts() {
  static Fonts f;
  return f;
}

// The 8 x 16 and 8 x 8 glyphs of one byte.
void build_one_byte(Tables& t, uint8_t b) {
  uint8_t* big = &t.ank[b * 16];
  uint8_t* eight = &t.small[b * 8];
  if (is_ank(b)) {
    fonts().ank_font().render(b, big, 8, 16);
    const char32_t wide = small_ank_char(b);
    if (wide != 0) fonts().small_font().render(wide, eight, 8, 8);
    return;
  }
  const char32_t ch = graphic_char(b);
  if (ch == 0) return;
  if (draw_piece(ch, big, 8, 16)) {
    draw_piece(ch, eight, 8, 8);
  } else if (fonts().small_font().render(ch, eight, 8, 8)) {
    double_rows(eight, big);  // symbols and one-byte kanji
  }
}

const uint8_t* one_byte(Tables& t, uint8_t b, bool sixteen) {
  if (!t.one_byte_ready[b]) {
    build_one_byte(t, b);
    t.one_byte_ready[b] = true;
  }
  return sixteen ? &t.ank[b * 16] : &t.small[b * 8];
}

}  // namespace

GlyphRows font_glyph(uint16_t code) {
  Tables& t = tables();
  const int high = code >> 8, low = code & 0xFF;
  if (high == 0x00) return GlyphRows{one_byte(t, static_cast<uint8_t>(low), false), 1, 1};
  if (high == 0x80) return GlyphRows{one_byte(t, static_cast<uint8_t>(low), true), 2, 1};
  if (high >= 0x29 && high <= 0x2B) {
    if (low < kJisFirst || low > kJisLast) return GlyphRows{t.blank.data(), 2, 1};
    if (high == 0x29) return GlyphRows{one_byte(t, static_cast<uint8_t>(low), true), 2, 1};  // ASCII
    if (high == 0x2A) {                                                 // katakana
      const int b = low + 0x80;
      return GlyphRows{b <= 0xDF ? one_byte(t, static_cast<uint8_t>(b), true) : t.blank.data(), 2, 1};
    }
    // Row 2Bh: cell 24h + (U - 2500h) for U+2500 to U+254B.
    uint8_t* rows = &t.row2b[low * 16];
    if (!t.row2b_ready[low]) {
      if (low >= 0x24 && low <= 0x6F) draw_piece(0x2500 + static_cast<char32_t>(low - 0x24), rows, 8, 16);
      t.row2b_ready[low] = true;
    }
    return GlyphRows{rows, 2, 1};
  }
  if (high < kJisFirst || high > kJisLast || low < kJisFirst || low > kJisLast)
    return GlyphRows{t.blank.data(), 2, 2};
  const int index = (high - kJisFirst) * kJisSide + (low - kJisFirst);
  uint8_t* rows = &t.kanji[index * 32];
  if (!t.kanji_ready[index]) {
    fonts().kanji_font().render(static_cast<uint32_t>(code), rows, 16, 16);
    t.kanji_ready[index] = true;
  }
  return GlyphRows{rows, 2, 2};
}

void font_reload(const char* x11_dir, const char* misaki_dir) {
  g_x11_dir = x11_dir != nullptr ? x11_dir : RUKOSA_FONT_DIR_X11;
  g_misaki_dir = misaki_dir != nullptr ? misaki_dir : RUKOSA_FONT_DIR_MISAKI;
  fonts().close();
  Tables& t = tables();
  t.small.fill(0);
  t.ank.fill(0);
  t.row2b.fill(0);
  t.kanji.fill(0);
  t.one_byte_ready.fill(false);
  t.row2b_ready.fill(false);
  t.kanji_ready.fill(false);
}

}  // namespace pc98
