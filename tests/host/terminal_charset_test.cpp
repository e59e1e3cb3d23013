// The terminal's character set under an EUC-JP and a Shift-JIS locale (made
// here with localedef): the screen's text out in it, what it cannot hold as
// a stand-in, and the terminal's bytes back as UTF-8 for the key decoder,
// however they are cut between reads.
#include "host/tty/terminal_charset.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <filesystem>
#include <string>

namespace {

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class TerminalCharset : public ::testing::Test {
 protected:
  void TearDown() override {
    ::unsetenv("LOCPATH");
    ::setenv("LC_ALL", "C.UTF-8", 1);
    std::string error;
    host::choose_terminal_charset(error);
  }
  // The locale made and chosen; false when localedef cannot make it here.
  bool use(const std::string& charmap, const std::string& name) {
    // (Shift-JIS's table reads 5Ch and 7Eh as the yen sign and the overline,
    // which localedef warns of.)
    const std::string made =
        "localedef --no-warnings=ascii -f " + charmap + " -i ja_JP " + dir_ + "/" + name + " 2>/dev/null";
    if (std::system(made.c_str()) != 0) return false;
    ::setenv("LOCPATH", dir_.c_str(), 1);
    ::setenv("LC_ALL", name.c_str(), 1);
    std::string error;
    return host::choose_terminal_charset(error);
  }
  test_support::ScratchDir scratch_{"rk98cs"};
  const std::string dir_ = scratch_.str();
};

struct Case {
  const char* charmap;
  const char* name;
  std::string menu;  // "電話料金グラフ ┌─ ｶﾅ" in that character set
};

TEST_F(TerminalCharset, TheScreenGoesOutInTheLocalesCharacterSetAndKeysComeBackAsUtf8) {
  const Case cases[] = {
      {"EUC-JP", "ja_JP.eucJP",
       "\xc5\xc5\xcf\xc3\xce\xc1\xb6\xe2\xa5\xb0\xa5\xe9\xa5\xd5 \xa8\xa3\xa8\xa1 \x8e\xb6\x8e\xc5"},
      {"SHIFT_JIS", "ja_JP.SJIS",
       "\x93\x64\x98\x62\x97\xbf\x8b\xe0\x83\x4f\x83\x89\x83\x74 \x84\xa1\x84\x9f \xb6\xc5"},
  };
  const std::string utf8 = u8(u8"電話料金グラフ ┌─ ｶﾅ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    if (!use(c.charmap, c.name)) GTEST_SKIP() << "localedef cannot make " << c.name << " here";
    EXPECT_EQ(host::in_terminal_charset(utf8), c.menu);
    // Braille (the graphics plane's dots) and a character neither holds.
    EXPECT_EQ(host::in_terminal_charset(u8(u8"\u2800\u28ff\U0001F600") + "\x1b[6n"), " #?\x1b[6n");
    EXPECT_EQ(host::terminal_char(L'\u2800'), L' ');
    EXPECT_EQ(host::terminal_char(L'\u6708'), L'\u6708');  // 月
    // Back as UTF-8, whole or cut anywhere; escape sequences pass as they are.
    const std::string keys = "\x1b[A" + c.menu + "\x1b[201~9\x1b\\";
    const std::string want = "\x1b[A" + utf8 + "\x1b[201~9\x1b\\";
    EXPECT_EQ(host::terminal_bytes_as_utf8(keys), want);
    for (size_t cut = 1; cut < keys.size(); ++cut) {
      const std::string first = host::terminal_bytes_as_utf8(keys.substr(0, cut));
      EXPECT_EQ(first + host::terminal_bytes_as_utf8(keys.substr(cut)), want) << "cut at " << cut;
    }
    // A character broken off by an Escape: its first byte goes, the Escape stays.
    EXPECT_EQ(host::terminal_bytes_as_utf8(c.menu.substr(0, 1) + "\x1b" "O"), "\x1bO");
  }
}

TEST_F(TerminalCharset, AnotherCharacterSetIsRefusedAndTheCLocaleIsUtf8) {
  ::setenv("LC_ALL", "C", 1);
  std::string error;
  EXPECT_TRUE(host::choose_terminal_charset(error)) << error;
  EXPECT_EQ(host::in_terminal_charset(u8(u8"月")), u8(u8"月"));  // as UTF-8
  if (std::system(("localedef -f ISO-8859-1 -i en_US " + dir_ + "/en_US.ISO-8859-1 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "localedef cannot make en_US.ISO-8859-1 here";
  ::setenv("LOCPATH", dir_.c_str(), 1);
  ::setenv("LC_ALL", "en_US.ISO-8859-1", 1);
  EXPECT_FALSE(host::choose_terminal_charset(error));
  EXPECT_EQ(error, "--display=tty cannot show the screen in this locale's character set ISO-8859-1 "
                   "(UTF-8, EUC-JP or Shift-JIS can)");
}

}  // namespace
