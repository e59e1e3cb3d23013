// The record example that the guide and the man page give, read back out of
// both files and run as a log: the program must read it as the text beside
// it says (date, start time, connection time, fee), and a four-digit fee
// written to the same column must be read whole.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program/app/call_log.h"
#include "tests/e2e/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kSourceDir = std::string(TEST_SOURCE_DIR) + "/../..";

struct Documented {
  std::string file;
  std::string record;    // the example as the file shows it
  int fee_end_column;    // the column its text says the fee ends in, counting from 1
};

int number_after(const std::string& text, const std::string& before) {
  const size_t at = text.find(before);
  if (at == std::string::npos) return -1;
  return std::atoi(text.c_str() + at + before.size());
}

// docs/GUIDE.md, "The files": the indented line after "for example:", and
// "to end in column N" after it.
Documented from_guide() {
  const std::string name = "docs/GUIDE.md";
  const std::string text = e2e::read_file(kSourceDir + "/" + name);
  const size_t section = text.find("\n## The files\n");
  const std::string lead = "for example:\n\n    ";
  const size_t at = text.find(lead, section);
  if (section == std::string::npos || at == std::string::npos) return {name, "", -1};
  const size_t begin = at + lead.size();
  const std::string record = text.substr(begin, text.find('\n', begin) - begin);
  return {name, record, number_after(text.substr(begin), "to end in column ")};
}

// docs/man/rukosa98.scd.in, FILES: the quoted example after "for example",
// and "ending in column N" after it.
Documented from_man_page() {
  const std::string name = "docs/man/rukosa98.scd.in";
  const std::string text = e2e::read_file(kSourceDir + "/" + name);
  const size_t section = text.find("\n# FILES\n");
  const std::string lead = "for example\n\t\"";
  const size_t at = text.find(lead, section);
  if (section == std::string::npos || at == std::string::npos) return {name, "", -1};
  const size_t begin = at + lead.size();
  const std::string record = text.substr(begin, text.find('"', begin) - begin);
  return {name, record, number_after(text.substr(begin), "ending in column ")};
}

// What the example's words say: "YYYY/MM/DD HH:MM:SS HH:MM:SS FEE".
struct Reading {
  int month = 0, day = 0, hour = 0, conn_hours = 0, conn_minutes = 0, conn_seconds = 0, fee = 0;
};
bool read_words(const std::string& record, Reading& r) {
  int year, minute, second;
  char tail;
  return std::sscanf(record.c_str(), "%d/%d/%d %d:%d:%d %d:%d:%d %d%c", &year, &r.month, &r.day,
                     &r.hour, &minute, &second, &r.conn_hours, &r.conn_minutes, &r.conn_seconds,
                     &r.fee, &tail) == 10;
}

class DocumentedRecord : public ::testing::TestWithParam<Documented (*)()> {
 protected:
  void SetUp() override {
    fs::create_directory(root_ + "/cwd");
    fs::create_directory(root_ + "/host");
    // Edition P writes the month's figures into host/rukosa.dat.
    e2e::write_file(root_ + "/cwd/rukosa.cfg", root_ + "/host/\r\n");
  }

  // The record as a one-record log (blanks to 54 bytes, CR LF), run for its
  // month with the per-day fee list shown: the list and the summary file.
  void expect_read_as(const std::string& record, const Reading& r) {
    ASSERT_LE(record.size(), 54u);
    e2e::write_file(root_ + "/cwd/TELFEE.TEL", record + std::string(54 - record.size(), ' ') + "\r\n");
    e2e::ProcessRequest request;
    request.binary = std::string(RUKOSA_BUILD_DIR) + "/rukosa98p";
    request.argv0 = request.binary;
    request.args = {"--display=headless", "--date=1996-12-31",
                    "--transcript=" + root_ + "/transcript.bin", "--keys=2 RET SPACE ESC",
                    std::to_string(r.month)};
    request.cwd = root_ + "/cwd";
    const e2e::ProcessResult run = e2e::run_process(request);
    ASSERT_EQ(run.status, 0) << record << "\n" << run.out << run.err;

    // The day's fee in the per-day list (Shift-JIS, as the program writes it).
    char day_line[64];
    std::snprintf(day_line, sizeof day_line, "%2d日の料金は%4d円", r.day, r.fee);
    EXPECT_NE(e2e::read_file(root_ + "/transcript.bin").find(day_line), std::string::npos)
        << record;

    // Whole minutes plus one; the same less one charged when the seconds are
    // below 38; 20 yen a minute; an early login from 3:00 to 11:59.
    const int minutes = 60 * r.conn_hours + r.conn_minutes + 1;
    const int charged = r.conn_seconds < 38 && minutes != 1 ? minutes - 1 : minutes;
    const int early = r.hour >= 3 && r.hour <= 11 ? 1 : 0;
    std::istringstream summary(e2e::read_file(root_ + "/host/rukosa.dat"));
    std::vector<int> numbers;
    for (std::string line; std::getline(summary, line);) numbers.push_back(std::atoi(line.c_str()));
    ASSERT_EQ(numbers.size(), 11u) << record;
    EXPECT_EQ(numbers[0], r.month) << record;
    EXPECT_EQ(numbers[1], r.fee) << record;
    EXPECT_EQ(numbers[2], minutes) << record;
    EXPECT_EQ(numbers[3], charged * 20) << record;
    EXPECT_EQ(numbers[4], 1) << record;
    EXPECT_EQ(numbers[5], early) << record;
  }

  test_support::ScratchDir scratch_{"rk98d"};
  const std::string root_ = scratch_.str();
};

TEST_P(DocumentedRecord, IsReadAsItsTextSays) {
  const Documented doc = GetParam()();
  Reading r;
  ASSERT_TRUE(read_words(doc.record, r)) << doc.file << ": no example found: \"" << doc.record << '"';

  // The fee ends where the text says, and that is where the program reads it.
  EXPECT_EQ(static_cast<int>(doc.record.size()), doc.fee_end_column) << doc.file;
  EXPECT_EQ(doc.fee_end_column, kFee.column + static_cast<long>(kFee.width)) << doc.file;

  expect_read_as(doc.record, r);

  // A log written after the example with a four-digit fee.
  Reading wide = r;
  wide.fee = 1560;
  expect_read_as(doc.record.substr(0, doc.record.size() - 4) + "1560", wide);
}

INSTANTIATE_TEST_SUITE_P(Docs, DocumentedRecord, ::testing::Values(&from_guide, &from_man_page),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Guide" : "ManPage");
                         });

}  // namespace
