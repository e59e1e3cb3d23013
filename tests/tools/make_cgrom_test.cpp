// The character generator's image maker: a font it cannot find or read ends
// the build with one line naming the Debian package, and fonts are found
// through fontconfig wherever the system's configuration puts them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Result {
  int status = -1;
  std::string err;
};

class MakeCgrom : public ::testing::Test {
 protected:
  void SetUp() override {
  }

  // The tool with these words, its image written to out.cpp in the temp directory.
  Result run(const std::string& words, const std::string& env = "") {
    const std::string command = env + " '" + std::string(RUKOSA_BUILD_DIR) + "/tools/make_cgrom' " + words +
                                " -o '" + out() + "' 2> '" + root_ + "/err'";
    // A run that does not end within a minute is killed (status 124 or 137).
    const int raw = std::system(("timeout -k 5 60 sh -c \"" + command + "\"").c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = read_file(root_ + "/err");
    return r;
  }
  std::string out() const { return root_ + "/out.cpp"; }

  // The font files the build's own image was made from, as its depfile names them.
  std::vector<std::string> build_fonts() const {
    // Its words are parted by blanks; a blank of a path has a backslash.
    const std::string dep = read_file(std::string(RUKOSA_BUILD_DIR) + "/generated/pc98/cgrom_image.cpp.d");
    std::vector<std::string> words(1);
    for (size_t i = 0; i < dep.size(); ++i) {
      if (dep[i] == '\\' && i + 1 < dep.size()) {
        words.back() += dep[++i];
      } else if (dep[i] == ' ' || dep[i] == '\n') {
        if (!words.back().empty()) words.emplace_back();
      } else {
        words.back() += dep[i];
      }
    }
    if (words.back().empty()) words.pop_back();
    return words.size() == 4 ? std::vector<std::string>(words.begin() + 1, words.end())
                             : std::vector<std::string>{};
  }

  test_support::ScratchDir scratch_{"rk98cg"};
  const std::string root_ = scratch_.str();
};

TEST_F(MakeCgrom, AFontItCannotUseIsOneLineNamingThePackage) {
  const std::string not_a_font = std::string(TEST_SOURCE_DIR) + "/make_cgrom_test.cpp";
  const std::vector<std::string> fonts = build_fonts();
  ASSERT_EQ(fonts.size(), 3u);
  struct Case {
    std::string words;
    const char* package;
  };
  const Case cases[] = {
      {"--kanji=/nonexistent/shnmk16.pcf.gz", "xfonts-shinonome"},
      {"--ank=/nonexistent/shnm8x16r.pcf.gz", "xfonts-shinonome"},
      {"--small=/nonexistent/misaki_gothic.ttf", "fonts-misaki"},
      {"--kanji=/tmp", "xfonts-shinonome"},                  // a directory
      {"--kanji='" + not_a_font + "'", "xfonts-shinonome"},  // not a font
      {"--ank='" + not_a_font + "'", "xfonts-shinonome"},
      {"--small='" + fonts[0] + "'", "fonts-misaki"},        // a font, not the 8-dot one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    const Result r = run(c.words);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("make_cgrom: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(std::string("install the Debian package ") + c.package), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
    EXPECT_FALSE(fs::exists(out()));
  }
}

TEST_F(MakeCgrom, FontsAreFoundThroughFontconfig) {
  // A font directory of our own, which only a fontconfig configuration names;
  // the Shinonome 8 x 16 ISO 8859-1 font beside the JIS ones is the one
  // fontconfig can index, and names the family's directory.
  const std::vector<std::string> fonts = build_fonts();
  ASSERT_EQ(fonts.size(), 3u);
  const fs::path dir = fs::path(root_) / "fonts";
  fs::create_directories(dir / "shinonome");
  fs::create_directories(dir / "misaki");
  fs::copy_file(fonts[0], dir / "shinonome" / "shnmk16.pcf.gz");
  fs::copy_file(fonts[1], dir / "shinonome" / "shnm8x16r.pcf.gz");
  const fs::path latin = fs::path(fonts[1]).parent_path() / "shnm8x16a.pcf.gz";
  ASSERT_TRUE(fs::exists(latin));
  fs::copy_file(latin, dir / "shinonome" / "shnm8x16a.pcf.gz");
  fs::copy_file(fonts[2], dir / "misaki" / "misaki_gothic.ttf");
  std::ofstream(root_ + "/fonts.conf")
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      << "<fontconfig><dir>" << dir.string() << "</dir><cachedir>" << root_ << "/cache</cachedir>"
      << "<selectfont><rejectfont><pattern><patelt name=\"scalable\"><bool>false</bool></patelt>"
      << "</pattern></rejectfont></selectfont></fontconfig>\n";

  const Result r = run("", "FONTCONFIG_FILE='" + root_ + "/fonts.conf'");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string image = read_file(out());
  const std::string first_line = image.substr(0, image.find('\n'));
  EXPECT_NE(first_line.find((dir / "shinonome" / "shnmk16.pcf.gz").string()), std::string::npos) << first_line;
  EXPECT_NE(first_line.find((dir / "shinonome" / "shnm8x16r.pcf.gz").string()), std::string::npos) << first_line;
  EXPECT_NE(first_line.find((dir / "misaki" / "misaki_gothic.ttf").string()), std::string::npos) << first_line;
  // The same fonts give the same image as the build's own.
  const std::string own = read_file(std::string(RUKOSA_BUILD_DIR) + "/generated/pc98/cgrom_image.cpp");
  EXPECT_EQ(image.substr(image.find('\n')), own.substr(own.find('\n')));
}

}  // namespace
