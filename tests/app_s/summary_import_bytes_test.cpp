// Reading the summary file with odd bytes inside its lines: every line end
// still ends exactly one line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program/app/stats.h"
#include "program/app/summary_file.h"
#include "pc98/machine.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

class SummaryImportBytes : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    fs::current_path(dir_);
    pc98::machine_reset();
    stats = MonthlyStats{};
    stats.month = 3;
    stats.prev_month = 2;
  }
  void TearDown() override {
    fs::current_path(old_dir_);
  }
  void import(const std::string& bytes) {
    std::ofstream(dir_ / "rukosa.dat", std::ios::binary) << bytes;
    import_summary();
  }
  test_support::ScratchDir scratch_{"rukosa_import_bytes"};
  const fs::path dir_ = scratch_.path();
  fs::path old_dir_;
};

TEST_F(SummaryImportBytes, ANulByteInsideALineDoesNotSwallowTheNextLine) {
  // Line 2 holds a NUL before its line end; line 3 is still line 3.
  import(std::string("3\r\n10\0junk\r\n20\r\n30\r\n", 20));
  EXPECT_EQ(stats.current.phone_fee, 10);
  EXPECT_EQ(stats.current.connect_minutes, 20);
  EXPECT_EQ(stats.current.connect_charge, 30);
}

TEST_F(SummaryImportBytes, ANulByteInTheFirstLineEndsItsNumber) {
  import(std::string("3\0" "4\r\n1\r\n", 8));
  EXPECT_EQ(stats.current.phone_fee, 1);
}

TEST_F(SummaryImportBytes, LinesOfEveryLengthAroundTheBufferSize) {
  // 254, 255 and 256 characters before the line end: each is one line.
  for (size_t length : {254u, 255u, 256u}) {
    stats.current = MonthTotals{};
    import("3\r\n7" + std::string(length - 1, ' ') + "\r\n9\r\n");
    EXPECT_EQ(stats.current.phone_fee, 7) << length;
    EXPECT_EQ(stats.current.connect_minutes, 9) << length;
  }
}

}  // namespace
