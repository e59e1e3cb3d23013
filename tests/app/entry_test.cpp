// The program entry: the log first, then the date, the command line, the
// colours and the month sequence; its ends and their exact messages.
#include "program/app/entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program/app/colours.h"
#include "pc98/libc.h"
#include "pc98/libc_host.h"
#include "tests/app/log_fixture.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/transcript.h"

namespace fs = std::filesystem;
namespace libc = pc98::libc;
using log_fixture::record;

namespace {

// Runs program_entry as a whole, with a log in a scratch directory, a clock set to 10 March 1996
// and a chosen command line. The tests read the outcome from the status, the exact transcript and
// the globals the entry fills: stats and the two colours. They also fix the order of the steps:
// the log is opened before the arguments are looked at, and the arguments are checked before
// anything is aggregated.
const char kNoLog[] = "TELFEE.TELがありません！\n";
const char kInputError[] = "\x1b[31m入力エラー！\x1b[0m\n";
const char kNoData[] = "\x1b[31mその月のファイルはありません！\x1b[0m\n";

class ProgramEntry : public ::testing::Test {
 protected:
  testing_support::TranscriptCapture transcript_capture_;  // what the program printed
  void SetUp() override {
    log_fixture::reset_program();
    ::unsetenv("TELFEE");
    old_cwd_ = fs::current_path();
    dir_ = log_fixture::scratch_dir();
    fs::current_path(dir_);
    // Must precede run: the default month, the date and the colour draws all come from this clock.
    libc::set_fixed_clock(libc::LocalTime{1996, 3, 10, 21, 4, 17});
  }
  void TearDown() override { fs::current_path(old_cwd_); }

  void put_log(const std::string& bytes) { log_fixture::write_file(dir_ / "TELFEE.TEL", bytes); }

  // Runs the entry with these words after the program path; the status it
  // ended with, or what it returned.
  int run(std::vector<std::string> words) {
    words.insert(words.begin(), "RUKOSA98.EXE");
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must not change from here until the
    // entry has returned.
    for (std::string& w : words) argv.push_back(w.data());
    // argv ends with a null pointer as in a real main; words.size() does not count it.
    argv.push_back(nullptr);
    testing_support::ScriptedFrontEnd keys;
    int returned = -1;
    const int status = testing_support::run_to_end(
        [&] { returned = program_entry(static_cast<int>(words.size()), argv.data()); });
    // -1 means the entry returned by itself, so its return value is the answer.
    return status == -1 ? returned : status;
  }

  fs::path old_cwd_, dir_;
};

// For March: fees 40 + 10 = 50 and charges 13 * 20 + 20 = 280, with 30 yen of fees in February.
const std::string kMarchLog = record("02", "27", "09", "00:03:00", 30) +
                              record("03", "10", "08", "00:12:45", 40) +
                              record("03", "11", "22", "00:01:00", 10);

TEST_F(ProgramEntry, MissingLogIsReportedBeforeTheArguments) {
  // Two arguments would be an input error by themselves; the missing log is reported instead
  // because it is noticed first.
  for (const auto& words : {std::vector<std::string>{}, std::vector<std::string>{"3", "4"}}) {
    log_fixture::reset_program();
    EXPECT_EQ(run(words), 1);
    EXPECT_EQ(testing_support::transcript(), kNoLog);
  }
}

TEST_F(ProgramEntry, TwoOrMoreArgumentsAreAnInputError) {
  put_log(kMarchLog);
  for (const auto& words : {std::vector<std::string>{"3", "4"}, std::vector<std::string>{"3", "4", "5"}}) {
    log_fixture::reset_program();
    EXPECT_EQ(run(words), 1);
    EXPECT_EQ(testing_support::transcript(), kInputError);
    // No login counted, although the log has some for March: the program ended before the
    // aggregation.
    EXPECT_EQ(stats.current.logins, 0);
  }
}

TEST_F(ProgramEntry, MonthWithoutDataEnds) {
  put_log(kMarchLog);
  const struct {
    const char* word;
    // The number as read, not forced into 1 to 12: "abc" reads as 0, and 13 and -3 stay as they
    // are. Such months match no record and end like April, which has none either.
    int month;
  } cases[] = {{"13", 13}, {"abc", 0}, {"0", 0}, {"4", 4}, {"-3", -3}};
  for (const auto& c : cases) {
    log_fixture::reset_program();
    EXPECT_EQ(run({c.word}), 1) << c.word;
    EXPECT_EQ(testing_support::transcript(), kNoData) << c.word;
    EXPECT_EQ(stats.month, c.month) << c.word;
  }
}

TEST_F(ProgramEntry, EmptyLogHasNoData) {
  put_log("");
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(testing_support::transcript(), kNoData);
}

TEST_F(ProgramEntry, NoArgumentTakesTheMonthOfTheDate) {
  put_log(kMarchLog);
  run({});
  EXPECT_EQ(stats.today_month, 3);
  EXPECT_EQ(stats.today_day, 10);
  EXPECT_EQ(stats.month, 3);
  EXPECT_EQ(stats.prev_month, 2);
  EXPECT_EQ(stats.current.phone_fee, 50);
  EXPECT_EQ(stats.current.connect_charge, 260 + 20);
  EXPECT_EQ(stats.previous.phone_fee, 30);
  EXPECT_EQ(testing_support::transcript(), "");
}

TEST_F(ProgramEntry, ArgumentChoosesTheMonth) {
  put_log(record("12", "24", "09", "00:03:00", 30) + record("01", "02", "09", "00:01:00", 20));
  // The leading blank is skipped, so this is month 1.
  run({" 1"});
  EXPECT_EQ(stats.month, 1);
  EXPECT_EQ(stats.prev_month, 12);
  // The argument changes only the selected month; today stays the date of the clock.
  EXPECT_EQ(stats.today_month, 3);
  EXPECT_EQ(stats.today_day, 10);
  EXPECT_EQ(stats.current.phone_fee, 20);
  EXPECT_EQ(stats.previous.phone_fee, 30);
}

TEST_F(ProgramEntry, ColoursComeFromTheClock) {
  put_log(kMarchLog);
  // The first two draws after seeding with the low 16 bits of the time.
  libc::srand(static_cast<uint16_t>(static_cast<uint32_t>(libc::time())));
  // Drawn before run, which seeds again from the same clock and so repeats the sequence. The order
  // matters: the banner takes the first draw and the frame the second.
  const int first = libc::rand() % 6, second = libc::rand() % 6;
  // Colours 0 and 3 are left out, so a draw of 2 gives colour 4.
  const int16_t colour_of[6] = {1, 2, 4, 5, 6, 7};
  run({});
  EXPECT_EQ(banner_colour, colour_of[first]);
  EXPECT_EQ(frame_colour, colour_of[second]);
}

TEST_F(ProgramEntry, ColoursAreNeverBlackOrMagenta) {
  put_log(kMarchLog);
  for (int minute = 0; minute < 60; ++minute) {
    log_fixture::reset_program();
    // Minute and second move together, so the times lie 61 seconds apart and each round gets a
    // different seed.
    libc::set_fixed_clock(libc::LocalTime{1996, 3, 10, 12, minute, minute});
    run({});
    for (int16_t c : {banner_colour, frame_colour}) {
      EXPECT_TRUE(c == 1 || c == 2 || c == 4 || c == 5 || c == 6 || c == 7) << c;
    }
  }
}

}  // namespace
