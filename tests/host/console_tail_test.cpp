// The console tail the terminal prints after the end: cut at the last screen
// clear however the writes split it, bounded, whole lines kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/tty/console_tail.h"

namespace {

std::string joined(const host::ConsoleTail& tail, int handle = 0) {
  std::string all;
  for (const auto& p : tail.pieces())
    if (handle == 0 || p.handle == handle) all += p.bytes;
  return all;
}

TEST(ConsoleTail, ClearsAreFoundWhereverTheWritesSplitThem) {
  struct Case {
    std::vector<std::string> writes;  // all on handle 1
    std::string kept;
  };
  const Case cases[] = {
      {{"old\r\n\x1b[2Jnew"}, "new"},
      {{"old\x1b*new"}, "new"},
      {{"old\x1b", "[2Jnew"}, "new"},
      {{"old\x1b[", "2Jnew"}, "new"},
      {{"old\x1b[2", "Jnew"}, "new"},
      {{"old\x1b", "[", "2", "J", "new"}, "new"},
      {{"old\x1b", "*new"}, "new"},
      {{"a\x1b[2J", "b", "c\x1b[2J"}, ""},
      {{"\x1b[2J", "x", "y", "z"}, "xyz"},  // an old clear is not found again
      {{"\x1b[2", "Xno clear"}, "\x1b[2Xno clear"},
      {{"one\x1b*two\x1b[2Jthree"}, "three"},
      {{"one\x1b[2Jtwo\x1b*three"}, "three"},
  };
  for (const Case& c : cases) {
    host::ConsoleTail tail;
    std::string label;
    for (const std::string& w : c.writes) {
      tail.add(1, w);
      label += "[" + w + "]";
    }
    EXPECT_EQ(joined(tail), c.kept) << label;
    EXPECT_EQ(tail.size(), c.kept.size()) << label;
  }
}

TEST(ConsoleTail, AClearSplitBetweenHandlesIsNoClear) {
  host::ConsoleTail tail;
  tail.add(1, "out\x1b[");
  tail.add(2, "2Jerr");
  EXPECT_EQ(joined(tail, 1), "out\x1b[");
  EXPECT_EQ(joined(tail, 2), "2Jerr");
}

TEST(ConsoleTail, StaysWithinItsLimitKeepingTheNewestWholeLines) {
  // Lines of every length from 1 to 300 bytes, in many writes of odd sizes.
  std::string stream;
  for (int i = 0; stream.size() < 5 * host::ConsoleTail::kLimit; ++i)
    stream += std::string(static_cast<size_t>(i % 300), static_cast<char>('a' + i % 26)) + "\n";
  host::ConsoleTail tail;
  for (size_t at = 0, n = 1; at < stream.size(); at += n, n = n % 997 + 13) {
    tail.add(1, std::string_view(stream).substr(at, n));
    ASSERT_LE(tail.size(), host::ConsoleTail::kLimit);
  }
  const std::string kept = joined(tail);
  EXPECT_EQ(kept.size(), tail.size());
  EXPECT_GT(kept.size(), host::ConsoleTail::kLimit - 300);
  ASSERT_LT(kept.size(), stream.size());
  EXPECT_EQ(stream.substr(stream.size() - kept.size()), kept);  // the newest bytes
  EXPECT_EQ(stream[stream.size() - kept.size() - 1], '\n');     // from a line's start
}

TEST(ConsoleTail, AWriteLongerThanTheLimitWithoutALineEndIsDropped) {
  host::ConsoleTail tail;
  tail.add(1, "start\n");
  tail.add(1, std::string(host::ConsoleTail::kLimit + 10, 'x'));
  EXPECT_EQ(tail.size(), 0u);
  tail.add(1, "next\n");
  EXPECT_EQ(joined(tail), "next\n");
}

}  // namespace
