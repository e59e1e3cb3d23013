// The lines front end in a pipe: each screen the program waits on comes out
// as its words, one screen after another, and keys go in a line at a time.
// What it writes is what the headless dumps of the same session hold, with
// the graphs' scale labels in the cells the text screen leaves blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/exit_status.h"
#include "pc98/charset.h"
#include "pc98/utf8.h"
#include "tests/e2e/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class Lines : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/TELFEE.TEL", root_ + "/TELFEE.TEL");
  }

  // Edition P for March with `input` on its standard input.
  e2e::ProcessResult run_lines(const std::string& input, std::vector<std::string> more = {}) {
    e2e::ProcessRequest request;
    request.binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
    request.args = {"--display=lines"};
    request.args.insert(request.args.end(), more.begin(), more.end());
    request.args.push_back("3");
    request.cwd = root_;
    request.input = input;
    request.timeout_seconds = 30;
    return e2e::run_process(request);
  }

  test_support::ScratchDir scratch_{"rk98l"};
  const std::string root_ = scratch_.str();
};

// The screens of the output, split at their form-feed lines.
std::vector<std::string> screens_of(const std::string& out) {
  std::vector<std::string> screens;
  size_t from = 0;
  for (size_t end; (end = out.find("\f\n", from)) != std::string::npos; from = end + 2)
    screens.push_back(out.substr(from, end - from));
  EXPECT_EQ(from, out.size()) << "output after the last screen";
  return screens;
}

// Texts of the screen are UTF-8; this file's plain literals are Shift-JIS.
std::string u8s(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::u32string chars_of(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) out.push_back(pc98::utf8_next(utf8, i));
  return out;
}

// A screen's lines as terminal columns: a wide character, then a 0 for the
// column it covers.
std::vector<std::u32string> columns_of(const std::string& screen) {
  std::vector<std::u32string> lines(1);
  for (char32_t ch : chars_of(screen)) {
    if (ch == U'\n') {
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(ch);
    if (pc98::unicode_is_wide(ch)) lines.back().push_back(0);
  }
  return lines;
}

// Whether `words` is `dump` with characters only in the dump's blank columns.
bool only_adds_to_blanks(const std::string& words, const std::string& dump) {
  const std::vector<std::u32string> w = columns_of(words), d = columns_of(dump);
  for (size_t row = 0; row < std::max(w.size(), d.size()); ++row) {
    const std::u32string a = row < w.size() ? w[row] : U"";
    const std::u32string b = row < d.size() ? d[row] : U"";
    for (size_t c = 0; c < std::max(a.size(), b.size()); ++c) {
      const char32_t x = c < a.size() ? a[c] : U' ';
      const char32_t y = c < b.size() ? b[c] : U' ';
      if (x != y && y != U' ') return false;
    }
  }
  return true;
}

TEST_F(Lines, AWholeSessionInAPipeIsWhatTheHeadlessDumpsShow) {
  // The daily charges, the fee graph at its first limit, then out.
  const std::vector<std::string> lines = {"3 RET", "ESC", "4 RET", "1 RET", "ESC", "ESC"};
  // The same keys headless, the screen dumped at every wait.
  std::string input, script;
  int waits = 0;
  for (const std::string& line : lines) {
    input += line + "\n";
    size_t from = 0;
    while (from < line.size()) {
      const size_t end = std::min(line.find(' ', from), line.size());
      script += "text:" + root_ + "/d" + std::to_string(waits++) + " " + line.substr(from, end - from) + " ";
      from = end + 1;
    }
  }
  const e2e::ProcessResult r = run_lines(input);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const e2e::ProcessResult h = e2e::run_headless(
      std::string(RUKOSA_BUILD_DIR) + "/rukosa98p", script,
      {"--screen-text=" + root_ + "/last", "3"}, root_);
  ASSERT_EQ(h.status, 0) << h.err;

  // Each wait shows one screen, the same screen twice is written once.
  std::vector<std::string> dumps;
  for (int i = 0; i < waits; ++i)
    dumps.push_back(e2e::without_trailing_blanks(e2e::read_file(root_ + "/d" + std::to_string(i))));
  dumps.push_back(e2e::without_trailing_blanks(e2e::read_file(root_ + "/last")));
  std::vector<std::string> expected;
  for (const std::string& d : dumps)
    if (expected.empty() || expected.back() != d) expected.push_back(d);
  const std::vector<std::string> screens = screens_of(r.out);
  ASSERT_EQ(screens.size(), expected.size()) << r.out;
  for (size_t i = 0; i < screens.size(); ++i) {
    SCOPED_TRACE("screen " + std::to_string(i));
    EXPECT_TRUE(only_adds_to_blanks(screens[i], expected[i])) << screens[i] << "\n---\n"
                                                              << expected[i];
    EXPECT_EQ(screens[i].find("\x1b"), std::string::npos);
    for (char32_t ch : chars_of(screens[i]))
      EXPECT_FALSE(ch >= 0x2800 && ch <= 0x28FF) << "braille on screen " << i;
  }
  // The daily list is text only: the same words exactly.
  EXPECT_EQ(screens[1], expected[1]);
  EXPECT_NE(screens[1].find(u8s(u8"25日の課金は1200円")), std::string::npos) << screens[1];
  // The graph's scale, drawn on the plane, is read out as text.
  const std::string& graph = screens[4];
  for (const char8_t* label : {u8"600円", u8"0円", u8"10日", u8"20日", u8"30日"})
    EXPECT_NE(graph.find(u8s(label)), std::string::npos) << u8s(label) << "\n" << graph;
  EXPECT_EQ(expected[4].find(u8s(u8"10日")), std::string::npos) << "the dump has no labels";
}

TEST_F(Lines, TheEndOfInputEndsTheRunAsWithNobodyToTypeAndABadLineIsSaid) {
  const e2e::ProcessResult r = run_lines("3 NOSUCHKEY\n3 RET\n");
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, host::exit_status::kNobodyCanType) << r.err;
  EXPECT_NE(r.err.find("NOSUCHKEY"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("rukosa98p: standard input ended while the program waits for a key"),
            std::string::npos)
      << r.err;
  const std::vector<std::string> screens = screens_of(r.out);
  ASSERT_EQ(screens.size(), 2u) << r.out;  // the menu, then the daily list
  EXPECT_NE(screens[1].find(u8s(u8"日の課金は")), std::string::npos);
}

TEST_F(Lines, ScriptedKeysComeFirst) {
  const e2e::ProcessResult r = run_lines("ESC\n", {"--keys=3 RET"});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, host::exit_status::kNobodyCanType) << r.err;  // ESC leaves the list; then input has ended
  const std::vector<std::string> screens = screens_of(r.out);
  ASSERT_EQ(screens.size(), 3u) << r.out;
  EXPECT_NE(screens[1].find(u8s(u8"日の課金は")), std::string::npos);
}

}  // namespace
