// Fonts through fontconfig. The 16-dot bitmap fonts are encoded in JIS, not
// Unicode, so fontconfig cannot index every one of them, and a system may
// reject bitmap fonts outright (70-no-bitmaps.conf): the search takes the
// system's configuration with bitmap fonts accepted again, finds the family's
// fonts, and looks for the file by name beside them and in every directory
// fontconfig searches.
#include "tools/cgrom/font_search.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <vector>

namespace cgrom_tool {
namespace {

bool is_readable_file(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* kAcceptBitmaps =
    "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
    "<fontconfig><selectfont><acceptfont><pattern>"
    "<patelt name=\"scalable\"><bool>false</bool></patelt>"
    "</pattern></acceptfont></selectfont></fontconfig>";

// The system's fontconfig configuration with bitmap fonts accepted; null when
// fontconfig has none.
FcConfig* configuration() {
  static FcConfig* config = [] {
    FcConfig* c = FcInitLoadConfig();
    if (c == nullptr) return c;
    FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(kAcceptBitmaps), FcFalse);
    if (!FcConfigBuildFonts(c)) {
      FcConfigDestroy(c);
      return static_cast<FcConfig*>(nullptr);
    }
    return c;
  }();
  return config;
}

// The files of the fonts whose `property` is `value`.
std::vector<std::string> family_files(FcConfig* config, const char* property, const char* value) {
  std::vector<std::string> files;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(value));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* set = FcFontList(config, pattern, objects);
  if (set != nullptr) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
        files.emplace_back(reinterpret_cast<const char*>(file));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return files;
}

std::string through_fontconfig(const WantedFont& font) {
  FcConfig* config = configuration();
  if (config == nullptr) return {};
  const std::vector<std::string> files = family_files(config, font.property, font.value);
  for (const std::string& f : files)
    if (base_name(f) == font.file_name && is_readable_file(f)) return f;
  for (const std::string& f : files) {
    const std::string beside = directory_of(f) + "/" + font.file_name;
    if (is_readable_file(beside)) return beside;
  }
  std::string found;
  FcStrList* dirs = FcConfigGetFontDirs(config);
  if (dirs != nullptr) {
    for (FcChar8* d = FcStrListNext(dirs); d != nullptr && found.empty(); d = FcStrListNext(dirs)) {
      const std::string candidate = std::string(reinterpret_cast<const char*>(d)) + "/" + font.file_name;
      if (is_readable_file(candidate)) found = candidate;
    }
    FcStrListDone(dirs);
  }
  return found;
}

}  // namespace

std::string find_font(const WantedFont& font, const std::string& given) {
  if (!given.empty()) return is_readable_file(given) ? given : std::string();
  std::string path = through_fontconfig(font);
  if (path.empty() && is_readable_file(font.debian_path)) path = font.debian_path;
  return path;
}

}  // namespace cgrom_tool
