// The headless front end: keys typed one at a time as the program waits,
// dumps before the next key, the end of the script, the console echo.
#include "host/headless.h"
#include "host/exit_status.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc98/bios.h"
#include "pc98/cpu.h"
#include "pc98/machine.h"
#include "tests/support/scratch_dir.h"

namespace {

using host::KeyStep;

// Flushes first so that what the front end has buffered is in the file, then reads from the start.
// Reading to the end leaves the position there, so a later write would append.
std::string contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  // An int, so that EOF stays apart from the byte FFh.
  int c;
  while ((c = std::fgetc(f)) != EOF) s += static_cast<char>(c);
  return s;
}

KeyStep key(uint16_t code, uint8_t shift = 0) {
  KeyStep s;
  s.code = code;
  s.shift = shift;
  return s;
}

KeyStep dump(KeyStep::Kind kind, const std::string& path) {
  KeyStep s;
  s.kind = kind;
  s.path = path;
  return s;
}

// The program's read-key call (interrupt 18h, function 00h): waits on the
// front end when nothing is buffered.
uint16_t read_key() {
  // AH, the high byte of AX, selects the function. The answer comes back in AX, scan code high and
  // character low: 1D61h is scan code 1Dh with 'a' (61h).
  pc98::Regs r;
  r.ax = 0x0000;
  pc98::int86(0x18, r);
  return r.ax;
}

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::machine_reset();
    out_ = std::tmpfile();
    err_ = std::tmpfile();
  }
  void TearDown() override {
    pc98::attach_front_end(nullptr);
    std::fclose(out_);
    std::fclose(err_);
  }
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
  test_support::ScratchDir scratch_{"rukosa_headless"};
  const std::string dir_ = scratch_.str();
};

// The direct wait moves one of the three steps into the keyboard buffer and leaves two. The first
// read takes that buffered key; the other two find the buffer empty and make the front end type
// again.
TEST_F(Headless, TypesOneKeyEachTimeTheProgramWaits) {
  host::HeadlessFrontEnd fe("rukosa98", {key(0x1D61), key(0x1C0D), key(0x1D01, pc98::kShiftCtrl)},
                            out_, err_);
  pc98::attach_front_end(&fe);
  fe.wait_for_key();
  EXPECT_EQ(pc98::keyboard_waiting(), 1);  // not the whole script at once
  EXPECT_EQ(fe.steps_left(), 2u);
  EXPECT_EQ(read_key(), 0x1D61);
  EXPECT_EQ(read_key(), 0x1C0D);  // waits, and the next key comes
  EXPECT_EQ(read_key(), 0x1D01);
  EXPECT_EQ(pc98::shift_state(), pc98::kShiftCtrl);  // held while it was typed
  EXPECT_EQ(contents(err_), "");
}

TEST_F(Headless, ScriptRunningOutEndsTheRunWith125) {
  host::HeadlessFrontEnd fe("rukosa98p", {key(0x001B)}, out_, err_);
  pc98::attach_front_end(&fe);
  EXPECT_EQ(read_key(), 0x001B);
  try {
    read_key();
    FAIL() << "the run went on without keys";
  } catch (const host::RunEnd& end) {
    EXPECT_EQ(end.status, 125);
    EXPECT_EQ(end.status, host::exit_status::kNobodyCanType);
  }
  const std::string said = contents(err_);
  EXPECT_EQ(said.rfind("rukosa98p: ", 0), 0u) << said;
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
  EXPECT_EQ(contents(out_), "");
}

TEST_F(Headless, DumpsAreTakenWhenTheProgramNextWaits) {
  const std::string first = dir_ + "/first.txt", second = dir_ + "/second.txt";
  host::HeadlessFrontEnd fe("rukosa98",
                            {dump(KeyStep::Kind::kScreenText, first), key(0x0131),
                             dump(KeyStep::Kind::kScreenText, second)},
                            out_, err_);
  pc98::attach_front_end(&fe);
  EXPECT_EQ(read_key(), 0x0131);
  EXPECT_TRUE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));  // not before the program waits again
  EXPECT_THROW(read_key(), host::RunEnd);
  EXPECT_TRUE(std::filesystem::exists(second));    // the dumps before the end are taken
}

TEST_F(Headless, DumpThatCannotBeWrittenIsReportedAndTheKeysGoOn) {
  host::HeadlessFrontEnd fe("rukosa98",
                            {dump(KeyStep::Kind::kScreenText, dir_ + "/no/such/dir/x.txt"),
                             key(0x1C0D)},
                            out_, err_);
  pc98::attach_front_end(&fe);
  EXPECT_EQ(read_key(), 0x1C0D);
  EXPECT_NE(contents(err_).find("no/such/dir/x.txt"), std::string::npos);
}

TEST_F(Headless, ConsoleGoesToTheHostsStreamsInUtf8) {
  host::HeadlessFrontEnd fe("rukosa98", {}, out_, err_);
  const std::string message = "\x1b[31m入力エラー！\x1b[0m\n";
  // The colour sequence ESC [ 3 1 m is 5 bytes, so byte 6 is the lead byte of 入. It has to be held
  // until the next call brings its trail byte.
  fe.console_output(1, message.data(), 6);  // a piece that ends inside a pair
  fe.console_output(1, message.data() + 6, message.size() - 6);
  const std::string assertion = "Assertion failed: flag == 0\n";
  fe.console_output(2, assertion.data(), assertion.size());
  const std::string red = "\x1b[33m黄";
  // The colour is left set on handle 2, so stop() adds a reset to err_. Handle 1 ended with its
  // own reset and gets nothing more; the second stop() must not print another.
  fe.console_output(2, red.data(), red.size());
  fe.stop();
  fe.stop();  // safe twice
  EXPECT_EQ(contents(out_),
            reinterpret_cast<const char*>(u8"\x1b[31m入力エラー！\x1b[0m\n"));
  EXPECT_EQ(contents(err_),
            reinterpret_cast<const char*>(u8"Assertion failed: flag == 0\n\x1b[33m黄\x1b[0m"));
}

}  // namespace
