// make_cgrom: builds the character generator's ROM image from the free bitmap
// fonts and writes it as a C++ source of one array, which every build of the
// machine links. The layout is pc98/cgrom_rom.h.
//
//   make_cgrom [--kanji=FILE] [--ank=FILE] [--small=FILE] [--depfile=FILE] -o OUT.cpp
//
// A font not named is found through fontconfig, else at its Debian path. A
// font that cannot be found or read ends the build with one line naming the
// Debian package to install.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pc98/cgrom_rom.h"
#include "pc98/charset.h"
#include "tools/cgrom/font_face.h"
#include "tools/cgrom/font_search.h"
#include "tools/cgrom/pieces.h"
#include "tools/write_whole.h"

namespace {

using namespace pc98::cgrom_rom;
using cgrom_tool::FontFace;
using cgrom_tool::WantedFont;

const WantedFont kKanjiFont = {"Shinonome 16-dot JIS X 0208 font", "shnmk16.pcf.gz", "foundry",
                               "Shinonome", "/usr/share/fonts/X11/misc/shnmk16.pcf.gz",
                               "xfonts-shinonome"};
const WantedFont kAnkFont = {"Shinonome 8 x 16 JIS X 0201 font", "shnm8x16r.pcf.gz", "foundry",
                             "Shinonome", "/usr/share/fonts/X11/misc/shnm8x16r.pcf.gz",
                             "xfonts-shinonome"};
const WantedFont kSmallFont = {"Misaki Gothic 8-dot font", "misaki_gothic.ttf", "family",
                               "MisakiGothic", "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf",
                               "fonts-misaki"};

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

bool is_ank(int b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF); }

// The machine's one-byte graphic characters 80h-9Fh and E0h-FFh as Unicode,
// from the same table the text screen's dumps use; 0 where the machine shows
// nothing.
char32_t graphic_char(int b) {
  if ((b >= 0x80 && b <= 0x9F) || b >= 0xE0) return pc98::onebyte_to_unicode(static_cast<uint8_t>(b));
  return 0;
}

// The character the 8 x 8 font shows for a one-byte ASCII or katakana code.
char32_t small_ank_char(int b) {
  if (b == 0x20) return 0;
  if (b == 0x5C) return 0xFFE5;  // yen, as JIS X 0201 has it
  if (b == 0x7E) return 0xFFE3;  // overline
  if (b < 0x80) return static_cast<char32_t>(0xFF01 + (b - 0x21));
  return kWideKana[static_cast<size_t>(b - 0xA1)];
}

struct Fonts {
  const FontFace& kanji;
  const FontFace& ank;
  const FontFace& small;
};

// The 8 x 16 and 8 x 8 glyphs of one byte: the fonts for ASCII and katakana,
// shapes for the line pieces and blocks, the 8-dot font (rows doubled) for the
// other symbols and the one-byte kanji.
void build_one_byte(std::vector<uint8_t>& image, const Fonts& fonts, int b) {
  uint8_t* big = &image[kAnk + static_cast<size_t>(b) * 16];
  uint8_t* eight = &image[kSmall + static_cast<size_t>(b) * 8];
  if (is_ank(b)) {
    fonts.ank.render(static_cast<uint32_t>(b), big, 8, 16);
    const char32_t wide = small_ank_char(b);
    if (wide != 0) fonts.small.render(wide, eight, 8, 8);
    return;
  }
  const char32_t ch = graphic_char(b);
  if (ch == 0) return;
  if (cgrom_tool::draw_piece(ch, big, 8, 16)) {
    cgrom_tool::draw_piece(ch, eight, 8, 8);
  } else if (fonts.small.render(ch, eight, 8, 8)) {
    for (int r = 0; r < 8; ++r) big[2 * r] = big[2 * r + 1] = eight[r];
  }
}

std::vector<uint8_t> build_image(const Fonts& fonts) {
  std::vector<uint8_t> image(kSize, 0);
  for (int b = 0; b < 256; ++b) build_one_byte(image, fonts, b);
  // Row 2Bh: cell 24h + (U - 2500h) for U+2500 to U+254B.
  for (int cell = 0x24; cell <= 0x6F; ++cell)
    cgrom_tool::draw_piece(0x2500 + static_cast<char32_t>(cell - 0x24), &image[kRow2B + static_cast<size_t>(cell) * 16],
                           8, 16);
  for (int row = kJisFirst; row <= kJisLast; ++row)
    for (int cell = kJisFirst; cell <= kJisLast; ++cell)
      fonts.kanji.render(static_cast<uint32_t>(row << 8 | cell), &image[kanji_offset(row, cell)], 16, 16);
  return image;
}

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "make_cgrom: %s\n", message.c_str());
  std::exit(1);
}

std::string locate(const WantedFont& font, const std::string& given, const char* variable) {
  const std::string path = cgrom_tool::find_font(font, given);
  if (!path.empty()) return path;
  if (!given.empty())
    fail("the " + std::string(font.what) + " " + given + " (" + variable +
         ") is not a readable file: install the Debian package " + font.package + " or name another file");
  fail("the " + std::string(font.what) + " (" + font.file_name +
       ") was not found: install the Debian package " + font.package);
}

// The font must give the glyph of `probe`, else it is not the font it should be.
void check_font(const FontFace& face, const WantedFont& font, const std::string& path, uint32_t probe,
                int width, int height) {
  std::array<uint8_t, 32> cell{};
  if (!face.ok() || !face.render(probe, cell.data(), width, height))
    fail("the " + std::string(font.what) + " " + path + " cannot be read as that font: install the Debian package " +
         font.package);
}

void write_file(const std::string& path, const std::string& text) {
  if (!tools::write_whole(path, text)) fail("cannot write " + path);
}

std::string image_source(const std::vector<uint8_t>& image, const std::string& kanji, const std::string& ank,
                         const std::string& small) {
  std::string out;
  out.reserve(image.size() * 4 + 1024);
  out += "// Generated by make_cgrom from " + kanji + ", " + ank + " and " + small + ".\n";
  out += "#include \"pc98/cgrom_rom.h\"\n\nnamespace pc98 {\n\nconst uint8_t cgrom_image[cgrom_rom::kSize] = {\n";
  char number[8];
  for (size_t i = 0; i < image.size(); ++i) {
    std::snprintf(number, sizeof number, "%u,", image[i]);
    out += number;
    if (i % 32 == 31) out += '\n';
  }
  out += "};\n\n}  // namespace pc98\n";
  return out;
}

// A path as a depfile (make's syntax) holds it.
std::string escaped(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string kanji_given, ank_given, small_given, out, depfile;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name, std::string& into) {
      const size_t n = std::strlen(name);
      if (a.compare(0, n, name) != 0) return false;
      into = a.substr(n);
      return true;
    };
    if (value("--kanji=", kanji_given) || value("--ank=", ank_given) || value("--small=", small_given) ||
        value("--depfile=", depfile))
      continue;
    if (a == "-o" && i + 1 < argc) {
      out = argv[++i];
      continue;
    }
    fail("usage: make_cgrom [--kanji=FILE] [--ank=FILE] [--small=FILE] [--depfile=FILE] -o OUT.cpp");
  }
  if (out.empty()) fail("usage: make_cgrom [--kanji=FILE] [--ank=FILE] [--small=FILE] [--depfile=FILE] -o OUT.cpp");

  const std::string kanji_path = locate(kKanjiFont, kanji_given, "RUKOSA_FONT_KANJI");
  const std::string ank_path = locate(kAnkFont, ank_given, "RUKOSA_FONT_ANK");
  const std::string small_path = locate(kSmallFont, small_given, "RUKOSA_FONT_SMALL");

  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) fail("FreeType cannot start");
  std::vector<uint8_t> image;
  {
    const FontFace kanji(lib, kanji_path, false, 16), ank(lib, ank_path, false, 16), small(lib, small_path, true, 8);
    check_font(kanji, kKanjiFont, kanji_path, 0x3021, 16, 16);  // 亜
    check_font(ank, kAnkFont, ank_path, 'A', 8, 16);
    check_font(small, kSmallFont, small_path, 0xFF21, 8, 8);    // Ａ
    image = build_image(Fonts{kanji, ank, small});
  }
  FT_Done_FreeType(lib);

  write_file(out, image_source(image, kanji_path, ank_path, small_path));
  if (!depfile.empty())
    write_file(depfile, escaped(out) + ": " + escaped(kanji_path) + " " + escaped(ank_path) + " " + escaped(small_path) + "\n");
  return 0;
}
