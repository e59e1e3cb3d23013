// A short soak: the menu, the summary, both per-day lists and both graphs
// over and over, headless. A long session must cost no more memory than a
// short one: two run lengths are compared in one test (never absolute times).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/e2e/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// One cycle from the menu back to the menu: the summary, the two per-day
// lists, the fee graph at scale 2 and the charge graph at scale 3 (a key to
// add the month before, a key to leave).
constexpr char kCycle[] = "1 RET SPACE 2 RET SPACE 3 RET SPACE 4 RET 2 SPACE SPACE 5 RET 3 SPACE SPACE\n";

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps more as it warms up (about 1.5 MB over the
// first few hundred cycles, then little): a wider margin, still below what
// 4 KiB a cycle would add up to.
constexpr int kShort = 30, kLong = 830;
constexpr long kMarginKb = 3072;
#else
// Peak RSS of the same run varies by about 200 KB from run to run on a
// loaded machine: the margin is well above that, and 2 KiB a cycle over the
// 600 cycles between the two runs is still above the margin.
constexpr int kShort = 30, kLong = 630;
constexpr long kMarginKb = 1024;
#endif

class Soak : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(root_ + "/cwd");
    const std::string examples = std::string(TEST_SOURCE_DIR) + "/../../examples/";
    for (const char* f : {"TELFEE.TEL", "rukosa.cfg"})
      fs::copy_file(examples + f, root_ + "/cwd/" + f);
  }

  // The run's peak memory in KB, after `cycles` cycles and ESC.
  long run(int cycles) {
    std::string keys;
    for (int i = 0; i < cycles; ++i) keys += kCycle;
    keys += "ESC\n";
    const std::string key_file = root_ + "/keys";
    e2e::write_file(key_file, keys);
    e2e::ProcessRequest request;
    request.binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
    request.argv0 = request.binary;
    request.args = {"--display=headless", "--date=1996-03-15", "--keys-file=" + key_file,
                    "--transcript=" + root_ + "/transcript.bin", "3"};
    request.cwd = root_ + "/cwd";
    // Freed blocks are reused at once, as without the sanitizer.
    request.env = {{"ASAN_OPTIONS", "detect_leaks=1:quarantine_size_mb=0"}};
    const e2e::ProcessResult r = e2e::run_process(request);
    EXPECT_EQ(r.status, 0) << cycles << " cycles\n" << r.err;
    // Every cycle showed its summary: "3月の通信内容は" (UTF-8) once a cycle.
    size_t titles = 0;
    const std::string title =
        "3\xe6\x9c\x88\xe3\x81\xae\xe9\x80\x9a\xe4\xbf\xa1\xe5\x86\x85\xe5\xae\xb9\xe3\x81\xaf";
    for (size_t at = r.out.find(title); at != std::string::npos; at = r.out.find(title, at + 1))
      ++titles;
    EXPECT_EQ(titles, static_cast<size_t>(cycles)) << cycles << " cycles";
    transcript_bytes_ = fs::file_size(root_ + "/transcript.bin");
    return r.max_rss_kb;
  }

  test_support::ScratchDir scratch_{"rk98soak"};
  const std::string root_ = scratch_.str();
  uintmax_t transcript_bytes_ = 0;
};

TEST_F(Soak, ALongSessionTakesNoMoreMemoryThanAShortOne) {
  const long short_kb = run(kShort);
  const uintmax_t short_transcript = transcript_bytes_;
  const long long_kb = run(kLong);
  ASSERT_GT(short_kb, 0);
  EXPECT_LT(long_kb - short_kb, kMarginKb)
      << kShort << " cycles: " << short_kb << " KB, " << kLong << " cycles: " << long_kb << " KB";
  // The transcript asked for went to its file: it grows, the process does not.
  EXPECT_GT(transcript_bytes_, short_transcript * (kLong / kShort) / 2);
}

}  // namespace
