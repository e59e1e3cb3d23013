// The start-up questions and what the terminal's answers choose: a table
// of terminals as they answer.
#include "host/tty/terminal_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::AmbiguousWidth;
using host::TerminalGraphics;
using host::TerminalInput;
using Kind = TerminalInput::Kind;

TerminalInput cursor_at(int row, int column) {
  return TerminalInput{Kind::kCursorReport, {}, {row, column}, {}};
}
TerminalInput attributes(std::vector<int> numbers) {
  return TerminalInput{Kind::kDeviceAttributes, {}, std::move(numbers), {}};
}
TerminalInput graphics(std::string text) { return TerminalInput{Kind::kGraphicsReply, {}, {}, std::move(text)}; }

TEST(TerminalProbe, TheAnswersChooseThePictureAndTheWidth) {
  struct Case {
    const char* terminal;
    std::vector<TerminalInput> answers;
    TerminalGraphics picture;
    bool wide;
  };
  const Case cases[] = {
      {"a VT220 (no pictures, narrow)", {cursor_at(2, 2), attributes({62, 1, 6})}, TerminalGraphics::kBraille, false},
      {"xterm with sixel", {cursor_at(2, 2), attributes({63, 1, 4, 6})}, TerminalGraphics::kSixel, false},
      {"kitty, which also says sixel", {cursor_at(2, 2), graphics("i=31;OK"), attributes({62, 4})}, TerminalGraphics::kKitty, false},
      {"a CJK terminal", {cursor_at(2, 3), attributes({62})}, TerminalGraphics::kBraille, true},
      {"a kitty reply that is an error", {graphics("i=31;ENOTSUPPORTED"), attributes({62})}, TerminalGraphics::kBraille, false},
      // Answers after the device attributes are not the terminal's to us.
      {"a late report", {attributes({62}), cursor_at(2, 3), graphics("i=31;OK")}, TerminalGraphics::kBraille, false},
      // A report of another line is a key's or the program's, not ours.
      {"a report of line 1", {cursor_at(1, 3), attributes({62})}, TerminalGraphics::kBraille, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    host::TerminalProbe probe(TerminalGraphics::kAutomatic, AmbiguousWidth::kDetect);
    const std::string ask = probe.questions();
    EXPECT_EQ(ask, "\x1b[2;1H\xe2\x94\x80\x1b[6n\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c");
    for (const TerminalInput& a : c.answers) probe.take(a);
    EXPECT_FALSE(probe.open());
    EXPECT_EQ(probe.picture(), c.picture);
    EXPECT_EQ(probe.ambiguous_wide(), c.wide);
  }
}

TEST(TerminalProbe, WhatTheOptionsNameIsNotAsked) {
  host::TerminalProbe both(TerminalGraphics::kBraille, AmbiguousWidth::kWide);
  EXPECT_FALSE(both.asks());
  EXPECT_EQ(both.questions(), "");
  EXPECT_EQ(both.picture(), TerminalGraphics::kBraille);
  EXPECT_TRUE(both.ambiguous_wide());

  // A picture forced is asked about, to be said after the run when the
  // terminal did not say it shows it, and stays what was forced.
  for (const TerminalGraphics forced : {TerminalGraphics::kSixel, TerminalGraphics::kKitty}) {
    host::TerminalProbe probe(forced, AmbiguousWidth::kWide);
    EXPECT_TRUE(probe.asks());
    EXPECT_EQ(probe.questions(), "\x1b[2;1H\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c");
    EXPECT_FALSE(probe.said_kitty());
    EXPECT_FALSE(probe.take(graphics("i=31;OK")));
    EXPECT_TRUE(probe.said_kitty());
    EXPECT_FALSE(probe.said_sixel());
    EXPECT_FALSE(probe.take(attributes({62, 4})));
    EXPECT_TRUE(probe.said_sixel());
    EXPECT_EQ(probe.picture(), forced);
    EXPECT_TRUE(probe.ambiguous_wide());
  }

  host::TerminalProbe width_only(TerminalGraphics::kNone, AmbiguousWidth::kDetect);
  EXPECT_EQ(width_only.questions(), "\x1b[2;1H\xe2\x94\x80\x1b[6n\x1b[c");
  EXPECT_TRUE(width_only.take(cursor_at(2, 3)));
  EXPECT_FALSE(width_only.take(attributes({62, 4})));  // sixel not asked for
  EXPECT_EQ(width_only.picture(), TerminalGraphics::kNone);
  EXPECT_TRUE(width_only.ambiguous_wide());
}

}  // namespace
