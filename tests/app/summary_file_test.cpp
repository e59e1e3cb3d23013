// Writing the summary file: where the configuration points, its eleven
// lines, and the cases in which nothing is written.
#include "program/app/summary_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program/app/stats.h"
#include "program/editions/edition.h"
#include "pc98/dos_path.h"
#include "pc98/machine.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs each test in a fresh directory of its own, mapped as drive A:.
class SummaryExport : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    fs::current_path(dir_);
    pc98::machine_reset();
    pc98::map_drive('A', dir_.string());
    fs::create_directory(dir_ / "HOST");

    stats = MonthlyStats{};
    stats.month = 3;
    stats.prev_month = 2;
    stats.current = {123456, 40000, 800000, 98, 7};
    stats.previous = {2147483647, 0, -2147483647 - 1, 32768, 1};
    stats.daily_fee[3] = 999;
  }
  void TearDown() override {
    fs::current_path(old_dir_);
  }

  // The file for the figures set up above.
  static std::string expected_file() {
    return "3\t月\r\n"
           "123456\t今月の電話料金\r\n"
           "40000\t　　　通話時間\r\n"
           "800000\t　　　課金\r\n"
           "98\t　　　ログイン回数\r\n"
           "7\t　　　早朝ログイン回数\r\n"
           "2147483647\t先月の電話料金\r\n"
           "0\t　　　通話時間\r\n"
           "-2147483648\t　　　課金\r\n"
           "32768\t　　　ログイン回数\r\n"
           "1\t　　　早朝ログイン回数\r\n";
  }
  // The names in a directory.
  static std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  test_support::ScratchDir scratch_{"rukosa_export"};
  const fs::path dir_ = scratch_.path();
  fs::path old_dir_;
};

TEST_F(SummaryExport, IsTheEditionStep) { EXPECT_EQ(edition.summary_step, &export_summary); }

TEST_F(SummaryExport, FirstWordOfTheConfigurationNamesTheDirectory) {
  write_bytes(dir_ / "rukosa.cfg", " \t A:\\HOST\\ and more words\r\nB:\\OTHER\\\r\n");
  export_summary();
  EXPECT_EQ(read_bytes(dir_ / "HOST" / "rukosa.dat"), expected_file());
  // Nothing else is left beside it, and the configuration is untouched.
  EXPECT_EQ(names_in(dir_ / "HOST"), std::vector<std::string>{"rukosa.dat"});
  EXPECT_EQ(read_bytes(dir_ / "rukosa.cfg"), " \t A:\\HOST\\ and more words\r\nB:\\OTHER\\\r\n");
}

TEST_F(SummaryExport, RelativeAndSlashPrefixes) {
  const std::pair<const char*, fs::path> cases[] = {
      {".\\\n", dir_ / "rukosa.dat"},
      {"HOST/\n", dir_ / "HOST" / "rukosa.dat"},
      {"host\\", dir_ / "HOST" / "rukosa.dat"},  // names match in either case; no line end
  };
  for (const auto& [config, path] : cases) {
    write_bytes(dir_ / "rukosa.cfg", config);
    export_summary();
    EXPECT_EQ(read_bytes(path), expected_file()) << config;
    fs::remove(path);
  }
}

TEST_F(SummaryExport, ReplacesAnEarlierFileAfterAMonthChange) {
  write_bytes(dir_ / "rukosa.cfg", "A:\\HOST\\\r\n");
  export_summary();
  stats.month = 4;
  stats.prev_month = 3;
  stats.current = {5, 1, 20, 1, 0};
  stats.previous = {123456, 40000, 800000, 98, 7};
  export_summary();
  EXPECT_EQ(read_bytes(dir_ / "HOST" / "rukosa.dat"),
            "4\t月\r\n"
            "5\t今月の電話料金\r\n"
            "1\t　　　通話時間\r\n"
            "20\t　　　課金\r\n"
            "1\t　　　ログイン回数\r\n"
            "0\t　　　早朝ログイン回数\r\n"
            "123456\t先月の電話料金\r\n"
            "40000\t　　　通話時間\r\n"
            "800000\t　　　課金\r\n"
            "98\t　　　ログイン回数\r\n"
            "7\t　　　早朝ログイン回数\r\n");
  EXPECT_EQ(names_in(dir_ / "HOST"), std::vector<std::string>{"rukosa.dat"});
}

TEST_F(SummaryExport, NothingIsWrittenWithoutAUsableDirectory) {
  const char* const configs[] = {
      "",                 // an empty configuration
      "\n",               // a first line without a word
      "  \t \r\n.\\\n",   // only the first line counts
      "A:\\NOWHERE\\\n",  // a directory that does not exist
      "Q:\\\n",           // a drive that is not there
  };
  for (const char* config : configs) {
    write_bytes(dir_ / "rukosa.cfg", config);
    export_summary();  // returns; the program goes on
    EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"HOST", "rukosa.cfg"})) << config;
    EXPECT_TRUE(fs::is_empty(dir_ / "HOST")) << config;
  }
  fs::remove(dir_ / "rukosa.cfg");
  export_summary();  // no configuration at all
  EXPECT_EQ(names_in(dir_), std::vector<std::string>{"HOST"});
}

TEST_F(SummaryExport, LongestPrefixThatFitsTheLineBuffer) {
  // A prefix of 245 characters and "rukosa.dat" fill the 255 characters of
  // the buffer; one more character is refused.
  for (size_t length : {size_t{245}, size_t{246}}) {
    const std::string name(length - 4, 'D');  // "A:\" + name + "\"
    fs::create_directory(dir_ / name);
    write_bytes(dir_ / "rukosa.cfg", "A:\\" + name + "\\\r\n");
    export_summary();
    if (length == 245) {
      EXPECT_EQ(read_bytes(dir_ / name / "rukosa.dat"), expected_file());
    } else {
      EXPECT_TRUE(fs::is_empty(dir_ / name));
    }
  }
}

TEST_F(SummaryExport, AFailedWriteKeepsTheOldFile) {
  write_bytes(dir_ / "rukosa.cfg", "A:\\HOST\\\r\n");
  write_bytes(dir_ / "HOST" / "rukosa.dat", "2\told summary\r\n");
  // Files may grow to 40 bytes only: the summary's write fails half-way.
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 40;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  export_summary();
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(read_bytes(dir_ / "HOST" / "rukosa.dat"), "2\told summary\r\n");
  EXPECT_EQ(names_in(dir_ / "HOST"), std::vector<std::string>{"rukosa.dat"});
}

TEST_F(SummaryExport, APlantedTemporaryNameIsNeitherWrittenThroughNorTheSummary) {
  write_bytes(dir_ / "rukosa.cfg", "A:\\HOST\\\r\n");
  write_bytes(dir_ / "HOST" / "rukosa.dat", "2\told summary\r\n");
  // Once a link to a device that is always full made the write fail; the
  // name is now only replaced, and the device never opened.
  fs::create_symlink("/dev/full", dir_ / "HOST" / "rukosa.$$$");
  export_summary();
  EXPECT_EQ(read_bytes(dir_ / "HOST" / "rukosa.dat"), expected_file());
  EXPECT_EQ(names_in(dir_ / "HOST"), std::vector<std::string>{"rukosa.dat"});
}

TEST_F(SummaryExport, ALinkedSummaryIsReplacedAndItsTargetKept) {
  write_bytes(dir_ / "rukosa.cfg", "A:\\HOST\\\r\n");
  write_bytes(dir_ / "elsewhere.txt", "someone's file\r\n");
  fs::create_symlink(dir_ / "elsewhere.txt", dir_ / "HOST" / "rukosa.dat");
  export_summary();
  EXPECT_FALSE(fs::is_symlink(dir_ / "HOST" / "rukosa.dat"));
  EXPECT_EQ(read_bytes(dir_ / "HOST" / "rukosa.dat"), expected_file());
  EXPECT_EQ(read_bytes(dir_ / "elsewhere.txt"), "someone's file\r\n");
  EXPECT_EQ(names_in(dir_ / "HOST"), std::vector<std::string>{"rukosa.dat"});
}

TEST_F(SummaryExport, ASummaryThatCannotBeReplacedLeavesNothingBehind) {
  write_bytes(dir_ / "rukosa.cfg", "A:\\HOST\\\r\n");
  fs::create_directories(dir_ / "HOST" / "rukosa.dat" / "inside");
  export_summary();
  EXPECT_EQ(names_in(dir_ / "HOST"), std::vector<std::string>{"rukosa.dat"});
  EXPECT_TRUE(fs::is_directory(dir_ / "HOST" / "rukosa.dat" / "inside"));
}

}  // namespace
