// Console echo: Shift-JIS to UTF-8 in pieces, colour sequences kept, the
// console's other sequences dropped.
#include "host/console_echo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(ConsoleEcho, MessagesReadInUtf8WithTheirColours) {
  host::ConsoleEcho echo;
  // The literals of this file are Shift-JIS bytes, as the program writes them.
  EXPECT_EQ(echo.feed("\x1b[31m入力エラー！\x1b[0m\n"), u8(u8"\x1b[31m入力エラー！\x1b[0m\n"));
  EXPECT_EQ(echo.feed("TELFEE.TELがありません！\n"), u8(u8"TELFEE.TELがありません！\n"));
  EXPECT_EQ(echo.feed("\x1b[0;36m　平均\t12円\x1b[m"), u8(u8"\x1b[0;36m　平均\t12円\x1b[m"));
  EXPECT_EQ(echo.finish(), "");
}

TEST(ConsoleEcho, OtherSequencesAreDropped) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"a\x1b[2Jb", "ab"},        // clear screen
      {"a\x1b[1;5Hb", "ab"},      // cursor position
      {"a\x1b[>1hb", "ab"},       // the console's private modes
      {"a\x1b[?25lb", "ab"},
      {"a\x1b[>5mb", "ab"},       // not a plain colour list
      {"a\x1b=\x25\x30" "b", "ab"},  // ESC = row column
      {"a\x1b*b", "ab"},          // clear, two bytes
      {"a\x1b)3b", "ab"},         // character set, three bytes
      {"a\x1b[3\nb", "a\nb"},     // a sequence broken off by a control byte
  };
  for (const Case& c : cases) {
    host::ConsoleEcho echo;
    EXPECT_EQ(echo.feed(c.in) + echo.finish(), c.out) << c.in;
  }
}

TEST(ConsoleEcho, PairsAndSequencesSplitBetweenWrites) {
  host::ConsoleEcho echo;
  const std::string a = "あ";  // two Shift-JIS bytes
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(echo.feed("x" + a.substr(0, 1)), "x");
  EXPECT_EQ(echo.feed(a.substr(1) + "y"), u8(u8"あy"));
  EXPECT_EQ(echo.feed("\x1b"), "");
  EXPECT_EQ(echo.feed("[3"), "");
  EXPECT_EQ(echo.feed("2mz"), "\x1b[32mz");
  EXPECT_EQ(echo.feed("\x1b[2"), "");
  EXPECT_EQ(echo.feed("Jw"), "w");
  // Byte by byte, a whole message comes out the same.
  const std::string message = "\x1b[31mその月のファイルはありません！\x1b[0m\n";
  std::string out;
  for (char c : message) out += echo.feed(std::string(1, c));
  EXPECT_EQ(out, u8(u8"\x1b[31mその月のファイルはありません！\x1b[0m\n"));
}

TEST(ConsoleEcho, LeadByteWithoutItsPair) {
  host::ConsoleEcho broken;
  EXPECT_EQ(broken.feed("\x82\nok"), "?\nok");
  host::ConsoleEcho last;
  EXPECT_EQ(last.feed("ok\x82"), "ok");
  EXPECT_EQ(last.finish(), "?");
  EXPECT_EQ(last.finish(), "");  // safe to call again
}

TEST(ConsoleEcho, ColourLeftSetIsResetAtTheEnd) {
  host::ConsoleEcho set;
  EXPECT_EQ(set.feed("\x1b[33mhi"), "\x1b[33mhi");
  EXPECT_EQ(set.finish(), "\x1b[0m");
  host::ConsoleEcho reset;
  reset.feed("\x1b[31;0mhi");
  EXPECT_EQ(reset.finish(), "");
  host::ConsoleEcho reverse;
  reverse.feed("\x1b[0;7m");
  EXPECT_EQ(reverse.finish(), "\x1b[0m");
}

}  // namespace
