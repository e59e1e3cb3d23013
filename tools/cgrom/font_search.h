// Finding the font files the character generator's image is built from:
// through fontconfig by family and file name, then at the Debian path.
#pragma once
#include <string>

namespace cgrom_tool {

struct WantedFont {
  const char* what;         // for messages: "Shinonome 16-dot JIS X 0208 font"
  const char* file_name;    // "shnmk16.pcf.gz"
  const char* property;     // the fontconfig property that names its family: "foundry", "family"
  const char* value;        // "Shinonome"
  const char* debian_path;  // where the Debian package puts it
  const char* package;      // the Debian package: "xfonts-shinonome"
};

// The font's file: `given` when not empty (a path the build names), else the
// file of that name among the fonts of the family fontconfig knows or in the
// directories it searches, else the Debian path. Empty when none is a
// readable regular file.
std::string find_font(const WantedFont& font, const std::string& given);

}  // namespace cgrom_tool
