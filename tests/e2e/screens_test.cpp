// Whole-program runs of the screens in both editions with scripted keys: the
// summary and the per-day lists byte for byte, the summary file, the month
// change, the ways the menu ends, and the dots of both graphs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc98/charset.h"
#include "tests/e2e/run_program.h"
#include "tests/support/png_file.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The literals of this file are Shift-JIS, as the program writes them.
const std::string kClear = "\x1b[2J";
const std::string kNoData = "\x1b[31mその月のファイルはありません！\x1b[0m\n";

std::string fixture(const std::string& name) {
  return std::string(TEST_SOURCE_DIR) + "/screens/" + name;
}
// An expected text, kept in UTF-8 beside the test, as the program's bytes.
std::string expected_sjis(const std::string& name) {
  return pc98::utf8_to_sjis(e2e::read_file(fixture(name)));
}
// The same as the host's standard output echoes it: console output only,
// the screen clears (standard error) left out.
std::string expected_stdout(const std::string& name) {
  std::string text = e2e::read_file(fixture(name));
  for (size_t at; (at = text.find(kClear)) != std::string::npos;) text.erase(at, kClear.size());
  return text;
}

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(cwd());
    fs::create_directory(host_dir());
  }

  std::string cwd() const { return root_ + "/cwd"; }
  std::string host_dir() const { return root_ + "/host"; }
  std::string transcript() const { return e2e::read_file(root_ + "/transcript.bin"); }

  void put_log(const std::string& name) {
    fs::copy_file(fixture(name), cwd() + "/TELFEE.TEL", fs::copy_options::overwrite_existing);
  }
  void put_import_file() {
    fs::copy_file(fixture("rukosa_import.dat"), cwd() + "/rukosa.dat");
  }
  // Edition P writes its summary into host/.
  void put_configuration() {
    e2e::write_file(cwd() + "/rukosa.cfg", " \t" + host_dir() + "/ more words\r\n");
  }

  e2e::ProcessResult run(const std::string& program, const std::string& date,
                         const std::string& keys, const std::vector<std::string>& words) {
    e2e::ProcessRequest request;
    request.binary = std::string(RUKOSA_BUILD_DIR) + "/" + program;
    request.argv0 = request.binary;
    request.args = {"--display=headless", "--transcript=" + root_ + "/transcript.bin",
                 "--date=" + date, "--keys=" + keys};
    request.args.insert(request.args.end(), words.begin(), words.end());
    request.cwd = cwd();
    return e2e::run_process(request);
  }

  // One run that should end normally with the transcript of a golden file.
  void expect_run(const std::string& program, const std::string& date, const std::string& keys,
                  const std::vector<std::string>& words, int status, const std::string& golden) {
    const e2e::ProcessResult r = run(program, date, keys, words);
    EXPECT_EQ(r.status, status) << program << " " << keys << "\n" << r.err;
    EXPECT_EQ(transcript(), expected_sjis(golden)) << program << " " << golden;
    EXPECT_EQ(r.out, expected_stdout(golden)) << program << " " << golden;
  }

  test_support::ScratchDir scratch_{"rk98s"};
  const std::string root_ = scratch_.str();
};

// The 2nd of May: March counts 31 days.
constexpr const char* kMay2 = "1996-05-02";

TEST_F(Screens, SummaryWithTheMonthBefore) {
  put_log("FEBMAR.TEL");
  expect_run("rukosa98p", kMay2, "RET SPACE ESC", {"3"}, 0, "summary_p_march.txt");
  expect_run("rukosa98", kMay2, "RET SPACE ESC", {"3"}, 0, "summary_s_march.txt");
}

TEST_F(Screens, SummaryWithoutTheMonthBefore) {
  put_log("MARONLY.TEL");
  // The 10th of March, the month of the date: 10 days.
  expect_run("rukosa98p", "1996-03-10", "RET SPACE ESC", {}, 0, "summary_p_alone.txt");
}

TEST_F(Screens, SummaryWithAnImportedFile) {
  put_log("FEBMAR.TEL");
  put_import_file();
  expect_run("rukosa98", kMay2, "RET SPACE ESC", {"3"}, 0, "summary_s_import.txt");
  // Edition P reads no summary file.
  expect_run("rukosa98p", kMay2, "RET SPACE ESC", {"3"}, 0, "summary_p_march.txt");
}

TEST_F(Screens, PerDayLists) {
  put_log("FEBMAR.TEL");
  expect_run("rukosa98p", kMay2, "2 RET SPACE ESC", {"3"}, 0, "fees_march.txt");
  expect_run("rukosa98", kMay2, "DOWN RET SPACE ESC", {"3"}, 0, "fees_march.txt");
  expect_run("rukosa98p", kMay2, "3 RET SPACE ESC", {"3"}, 0, "charges_p_march.txt");
  // The imported figures stay out of the days.
  put_import_file();
  expect_run("rukosa98", kMay2, "3 RET SPACE ESC", {"3"}, 0, "charges_s_march.txt");
}

TEST_F(Screens, SummaryFileOfEditionP) {
  put_log("FEBMAR.TEL");
  put_configuration();
  const e2e::ProcessResult r = run("rukosa98p", kMay2, "ESC", {"3"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(e2e::read_file(host_dir() + "/rukosa.dat"), expected_sjis("rukosa_p_march.dat"));
  EXPECT_EQ(std::distance(fs::directory_iterator(host_dir()), fs::directory_iterator()), 1);
}

// A refused entry asks again; the new month's lists hold only its days, the
// summary file is rewritten for it, and the program ends with status 1.
TEST_F(Screens, MonthChangeInEditionP) {
  put_log("FEBMAR.TEL");
  put_configuration();
  const std::string prompt = root_ + "/prompt.txt";
  const e2e::ProcessResult r =
      run("rukosa98p", kMay2, "9 RET 1 3 RET text:" + prompt + " 4 RET 2 RET SPACE ESC", {"3"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(transcript(), expected_sjis("fees_p_april.txt"));
  EXPECT_EQ(e2e::read_file(host_dir() + "/rukosa.dat"), expected_sjis("rukosa_p_april.dat"));
  // The second prompt, with an empty entry, over the first.
  const std::string screen = e2e::read_file(prompt);
  std::vector<std::string> rows;
  for (size_t at = 0, end; (end = screen.find('\n', at)) != std::string::npos; at = end + 1)
    rows.push_back(screen.substr(at, end - at));
  ASSERT_EQ(rows.size(), 25u);
  const std::string u8prompt = reinterpret_cast<const char*>(u8"│何月に変更しますか？   │");
  EXPECT_EQ(rows[13].find(u8prompt), 27u) << rows[13];
}

TEST_F(Screens, MonthChangeInEditionSImportsNoOtherMonth) {
  put_log("FEBMAR.TEL");
  put_import_file();
  expect_run("rukosa98", kMay2, "9 RET 4 RET RET SPACE ESC", {"3"}, 1, "summary_s_april.txt");
}

TEST_F(Screens, EndingTheMenu) {
  put_log("FEBMAR.TEL");
  struct Case {
    const char* keys;
    int status;
    std::string transcript;
  };
  const Case cases[] = {
      {"ESC", 0, ""},
      {"0 RET", 0, ""},
      {"UP RET", 0, ""},
      {"9 ESC", 0, ""},  // 9 only moves the highlight
      {"9 RET 4 RET ESC", 1, kClear},
      {"9 RET 4 RET 0 RET", 1, kClear},
      {"9 RET 7 RET", 1, kClear + kNoData},  // July has no fees
  };
  for (const char* program : {"rukosa98", "rukosa98p"}) {
    for (const Case& c : cases) {
      const e2e::ProcessResult r = run(program, kMay2, c.keys, {"3"});
      EXPECT_EQ(r.status, c.status) << program << " " << c.keys << "\n" << r.err;
      EXPECT_EQ(transcript(), c.transcript) << program << " " << c.keys;
    }
  }
}

// A screen snapshot as RGB dots.
using test_support::Picture;
using test_support::read_png;

constexpr uint32_t kBlack = 0x000000, kGreen = 0x00FF00, kCyan = 0x00FFFF, kYellow = 0xFFFF00,
                   kWhite = 0xFFFFFF;

int day_x(int d) { return 87 + 17 * (d - 1); }

// The graph's frame and lines in a snapshot: only the prompt on the top text
// row and, at the key prompt, its box (columns 52 to 77, rows 1 to 3) lie in
// front of the plane.
void expect_graph(const Picture& p, const std::vector<int>& month_heights,
                  const std::vector<int>& previous_heights, const std::string& what) {
  ASSERT_EQ(p.width, 640) << what;
  ASSERT_EQ(p.height, 400) << what;
  for (int i = 0; i < 6; ++i) {
    const int y = 40 + 50 * i;
    int cyan = 0, seen = 0;
    for (int x = 71; x <= 600; ++x) {
      const uint32_t c = p.colour(x, y);
      if (y < 64 && x >= 416) continue;  // behind the key prompt
      ++seen;
      cyan += c == kCyan;
      EXPECT_TRUE(c == kCyan || c == kYellow || c == kGreen) << what << " grid " << x << "," << y;
    }
    EXPECT_GT(cyan, seen * 9 / 10) << what << " grid " << y;
    EXPECT_EQ(p.colour(69, y), kBlack) << what;
  }
  for (int d = 1; d <= 31; ++d) {
    for (int y = 341; y <= 345; ++y) EXPECT_EQ(p.colour(day_x(d), y), kWhite) << what << " tick " << d;
    EXPECT_EQ(p.colour(day_x(d), 346), kBlack) << what << " tick " << d;
  }
  for (int y = 64; y <= 339; ++y) {
    const uint32_t c = p.colour(70, y);
    EXPECT_EQ(c, kWhite) << what << " axis " << y;
  }
  for (int x = 71; x <= 600; ++x) {
    const uint32_t c = p.colour(x, 340);
    EXPECT_TRUE(c == kWhite || c == kYellow || c == kGreen) << what << " base " << x;
  }
  for (int d = 1; d <= 31; ++d) {
    // A point above the view port (y 16 on) is not drawn; its segments are cut.
    if (340 - month_heights[d] < 16) {
      EXPECT_EQ(p.colour(day_x(d), 16), kBlack) << what << " day " << d;
      continue;
    }
    EXPECT_EQ(p.colour(day_x(d), 340 - month_heights[d]), kYellow) << what << " day " << d;
    if (!previous_heights.empty() && previous_heights[d] != month_heights[d] &&
        previous_heights[d] != 0) {
      EXPECT_EQ(p.colour(day_x(d), 340 - previous_heights[d]), kGreen) << what << " before " << d;
    }
  }
  // The labels in white beside the grid lines and under the ticks.
  for (int i = 0; i < 7; ++i) {
    int white = 0;
    for (int y = 32 + 50 * i; y < 48 + 50 * i; ++y)
      for (int x = 10; x < 58; ++x) white += p.colour(x, y) == kWhite;
    EXPECT_GT(white, 20) << what << " label " << i;
  }
}

std::vector<int> heights(std::initializer_list<std::pair<int, int>> days) {
  std::vector<int> h(32, 0);
  for (const auto& [d, v] : days) h[d] = v;
  return h;
}

TEST_F(Screens, GraphDots) {
  put_log("FEBMAR.TEL");
  struct Case {
    const char* program;
    const char* entry;
    const char* scale;
    std::vector<int> month, previous;
  };
  const Case cases[] = {
      // Telephone fees, 2 yen a dot: March 160, 600, 10; February 600, 400, 30.
      {"rukosa98p", "4", "1", heights({{1, 80}, {5, 300}, {9, 5}}),
       heights({{14, 300}, {20, 200}, {27, 15}})},
      // Connect charges of edition S, 10 yen a dot: March 128, 496, 8; February 240, 168, 8.
      {"rukosa98", "5", "5", heights({{1, 12}, {5, 49}}), heights({{14, 24}, {20, 16}})},
      // The same in edition P, any other key: 2 yen a dot.
      {"rukosa98p", "5", "x", heights({{1, 160}, {5, 620}, {9, 10}}),
       heights({{14, 300}, {20, 210}, {27, 10}})},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.program) + " " + c.entry + " " + c.scale;
    const std::string first = root_ + "/first.png", second = root_ + "/second.png";
    const e2e::ProcessResult r =
        run(c.program, kMay2,
            std::string(c.entry) + " RET " + c.scale + " snap:" + first + " SPACE snap:" + second +
                " SPACE ESC",
            {"3"});
    EXPECT_EQ(r.status, 0) << what << r.err;
    const Picture before = read_png(first), after = read_png(second);
    // The selected month alone, then the month before beneath it.
    expect_graph(before, c.month, {}, what + " first");
    int green = 0;
    for (int y = 0; y < before.height; ++y)
      for (int x = 0; x < before.width; ++x) green += before.colour(x, y) == kGreen;
    EXPECT_EQ(green, 0) << what;
    expect_graph(after, c.month, c.previous, what + " second");
  }
}

}  // namespace
