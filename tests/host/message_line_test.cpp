// The host's message line, and the blink wait every front end sleeps by.
#include "host/message_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/blink.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "pc98/text_cell.h"

namespace {

std::string said(std::string_view text) {
  std::FILE* f = std::tmpfile();
  if (f == nullptr) return "(no temporary file)";
  host::say_line(f, "rukosa98p", text);
  std::rewind(f);
  std::string out;
  for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
  std::fclose(f);
  return out;
}

TEST(MessageLine, OneLineAfterTheProgramsNameItsControlsWrittenOut) {
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"cannot write a.png", "rukosa98p: cannot write a.png\n"},
      {"cannot write a\nb.png", "rukosa98p: cannot write a\\nb.png\n"},
      {"\x1b[2Jgone", "rukosa98p: \\x1b[2Jgone\n"},
      // UTF-8 stays (the tests' literals are Shift-JIS, so written as bytes).
      {"\xe6\x96\x99\xe9\x87\x91.TEL", "rukosa98p: \xe6\x96\x99\xe9\x87\x91.TEL\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(said(c.text), c.line) << c.text;
}

// A blinking cell: the wait lasts until the blink next changes (1.3 s shown,
// 0.4 s hidden); nothing blinking: until a key.
TEST(BlinkWait, UntilTheBlinkChangesOrWithoutEndWhenNothingBlinks) {
  pc98::machine_reset();
  EXPECT_EQ(host::blink_wait_ms(), -1);
  EXPECT_FALSE(host::blink_changed(true));
  EXPECT_FALSE(host::blink_changed(false));
  const uint32_t off = static_cast<uint32_t>(pc98::text_cell_offset(3, 10));
  pc98::pokew(pc98::kTextCodeSeg, off, 'X');
  pc98::pokew(pc98::kTextAttrSeg, off, 0xE3);  // white, blinking
  const int wait = host::blink_wait_ms();
  EXPECT_GE(wait, 1);
  EXPECT_LE(wait, host::kBlinkPeriodMs - host::kBlinkHiddenMs + 1);
  EXPECT_NE(host::blink_changed(true), host::blink_changed(false));
}

}  // namespace
