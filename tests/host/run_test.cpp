// A whole host run around a stand-in program: what the program is given,
// how its end becomes the exit status, and the files written at the end.
#include "host/run.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc98/bios.h"
#include "pc98/cpu.h"
#include "pc98/libc.h"
#include "pc98/libc_host.h"
#include "pc98/machine.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace libc = pc98::libc;

std::string contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  // An int keeps EOF distinct from a byte 0xFF. Reading up to EOF also leaves the position at the
  // end, so whatever a later run writes is appended.
  int c;
  while ((c = std::fgetc(f)) != EOF) s += static_cast<char>(c);
  return s;
}

// Binary mode keeps the bytes as they are; a file that cannot be opened gives an empty string.
std::string file_contents(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The result has the key's code in the high byte and its character in the low one: 0x1D61 is a,
// 0x1C0D is Return.
uint16_t read_key() {
  pc98::Regs r;
  pc98::int86(0x18, r);
  return r.ax;
}

// What the stand-in programs saw.
std::vector<std::string> g_seen_args;
// Stays 0 when the host ends a run without entering record_args, which is how tests show that no
// program started.
int g_calls = 0;

int record_args(int argc, char** argv) {
  ++g_calls;
  g_seen_args.assign(argv, argv + argc);
  return argv[argc] == nullptr ? 0 : 99;  // argv ends in a null, as C's does
}
int returns_five(int, char**) { return 5; }
int prints_and_returns_zero(int, char**) {
  libc::printf("the month's summary\n");
  return 0;
}
int exits_seven(int, char**) { libc::exit(7); }
int fails_assertion(int, char**) {
  libc::assertion_failed("Assertion failed: flag == 0, file X, line 1\n");
}
int throws_error(int, char**) { throw std::runtime_error("out of order"); }
int waits_with_nobody_to_type(int, char**) {
  pc98::attach_front_end(nullptr);
  read_key();
  return 0;
}
int reads_two_keys(int, char**) {
  const uint16_t a = read_key(), b = read_key();
  return a == 0x1D61 && b == 0x1C0D ? 0 : 1;
}
// Puts a FIFO where the key script's dump is to go, between its keys.
std::string g_fifo_path;
int plants_a_fifo_between_keys(int, char**) {
  const uint16_t a = read_key();
  if (::mkfifo(g_fifo_path.c_str(), 0600) != 0) return 9;
  const uint16_t b = read_key();
  return a == 0x1D61 && b == 0x1C0D ? 0 : 1;
}
int waits_forever(int, char**) {
  while (true) read_key();
}
int reports_clock_and_rows(int, char**) {
  const libc::LocalTime t = libc::localtime_now();
  return t.month * 10 + (pc98::last_text_row() - 18);  // month, then 0 to 6
}
int writes_console(int, char**) {
  libc::printf("\x1b[31mその月のファイルはありません！\x1b[0m\n");
  libc::fputs("E\n", libc::err());
  return 1;
}

// What the transcript file held while the program still ran.
std::string g_transcript_path;
std::string g_transcript_during_run;
// Reads the file while the program is still running, so bytes held back in a buffer would be
// missing from the copy. The "!" comes just before the exception, to show that the last write
// survives such an end too.
int writes_then_looks_at_its_transcript(int, char**) {
  libc::printf("first\n");
  libc::fputs("second", libc::err());
  g_transcript_during_run = file_contents(g_transcript_path);
  libc::printf("!");
  throw std::runtime_error("ended part-way");
}

class HostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = std::tmpfile();
    err_ = std::tmpfile();
    g_seen_args.clear();
    g_calls = 0;
  }
  void TearDown() override {
    std::fclose(out_);
    std::fclose(err_);
  }
  int run(std::vector<std::string> words, host::ProgramEntry entry,
          const char* argv0 = "/opt/tools/rukosa98") {
    words.insert(words.begin(), argv0);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return host::host_main(static_cast<int>(words.size()), argv.data(),
                           host::HostIdentity{"rukosa98", "1.31"}, entry,
                           host::HostStreams{out_, err_});
  }
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
  test_support::ScratchDir scratch_{"rukosa_run"};
  const std::string dir_ = scratch_.str();
};

// The host keeps its own options and the "--" itself; "--x" reaches the program because it stands
// after that separator.
TEST_F(HostRun, ProgramGetsItsPathAndOnlyItsOwnWords) {
  EXPECT_EQ(run({"--display=headless", "3", "--rows=20", "--", "--x"}, record_args), 0);
  EXPECT_EQ(g_seen_args, (std::vector<std::string>{"/opt/tools/rukosa98", "3", "--x"}));
}

TEST_F(HostRun, ProgramStartedThroughPathGetsItsExecutablesPath) {
  EXPECT_EQ(run({"--display=headless"}, record_args, "rukosa98"), 0);
  ASSERT_EQ(g_seen_args.size(), 1u);
  EXPECT_TRUE(std::filesystem::path(g_seen_args[0]).is_absolute()) << g_seen_args[0];
  // Compares the files and not the spelling of their paths, hence the separate check that the path
  // is absolute.
  EXPECT_TRUE(std::filesystem::equivalent(g_seen_args[0], "/proc/self/exe"));
}

TEST_F(HostRun, ExitStatusIsTheProgramsEnd) {
  EXPECT_EQ(run({"--display=headless"}, returns_five), 5);
  EXPECT_EQ(run({"--display=headless"}, exits_seven), 7);
  EXPECT_EQ(run({"--display=headless"}, fails_assertion), 3);
  // A stray exception gives the same 3 as the failed assertion, so its message is looked for as
  // well.
  EXPECT_EQ(run({"--display=headless"}, throws_error), 3);
  EXPECT_NE(contents(err_).find("out of order"), std::string::npos);
}

TEST_F(HostRun, ScriptedKeysReachTheProgram) {
  EXPECT_EQ(run({"--display=headless", "--keys=a", "--keys=RET"}, reads_two_keys), 0);
  const std::string file = dir_ + "/keys";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // run reads it.
  std::ofstream(file) << "a\nRET\n";
  EXPECT_EQ(run({"--display=headless", "--keys-file=" + file}, reads_two_keys), 0);
}

// The script holds two keys and the program asks for a third, which ends the run with 125.
TEST_F(HostRun, KeysRunningOutEnd125AndTheEndFilesAreStillWritten) {
  const std::string transcript = dir_ + "/t.bin", screen = dir_ + "/s.txt";
  EXPECT_EQ(run({"--display=headless", "--keys=a RET", "--transcript=" + transcript,
                 "--screen-text=" + screen},
                waits_forever),
            125);
  EXPECT_TRUE(std::filesystem::exists(transcript));
  EXPECT_TRUE(std::filesystem::exists(screen));
  EXPECT_NE(contents(err_).find("rukosa98: "), std::string::npos);
}

// Moves on by one character after each match, so overlapping matches count: "aa" is found twice in
// "aaa".
size_t count_of(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// A dump that cannot be written, in the key script or at the end, or a
// transcript that cannot be, is said once on standard error, and a run the program ended with 0 ends with 2; a
// run that ended otherwise keeps its status.
TEST_F(HostRun, ADumpThatCannotBeWrittenIsSaidOnceAndTheRunEndsNonZero) {
  const std::string missing = dir_ + "/no/such/dir";
  struct Case {
    std::vector<std::string> words;
    host::ProgramEntry entry;
    int status;
    std::string path;
  };
  // The scripted dumps stand before the keys, so a status of 2 also shows that the script went on
  // after the failure: reads_two_keys returns 0 only if both keys still arrive.
  const Case cases[] = {
      {{"--display=headless", "--keys=text:" + missing + "/a.txt a RET"}, reads_two_keys, 2,
       missing + "/a.txt"},
      {{"--display=headless", "--keys=snap:" + missing + "/b.png a RET"}, reads_two_keys, 2,
       missing + "/b.png"},
      {{"--display=headless", "--keys=a RET", "--screen-text=" + missing + "/c.txt"},
       reads_two_keys, 2, missing + "/c.txt"},
      {{"--display=headless", "--keys=a RET", "--snapshot=" + missing + "/d.png"},
       reads_two_keys, 2, missing + "/d.png"},
      {{"--display=headless", "--screen-text=" + missing + "/e.txt"}, returns_five, 5,
       missing + "/e.txt"},
      {{"--display=headless", "--keys=text:" + missing + "/f.txt"}, waits_forever, 125,
       missing + "/f.txt"},
      // The transcript is such a file too.
      {{"--display=headless", "--keys=a RET", "--transcript=" + missing + "/g.bin"}, reads_two_keys,
       2, missing + "/g.bin"},
      {{"--display=headless", "--transcript=" + missing + "/h.bin"}, returns_five, 5,
       missing + "/h.bin"},
  };
  for (const Case& c : cases) {
    // New messages overwrite the old from the start. A leftover tail does no harm, since each case
    // looks for a path of its own.
    std::rewind(err_);
    EXPECT_EQ(run(c.words, c.entry), c.status) << c.path;
    EXPECT_EQ(count_of(contents(err_), "cannot write " + c.path), 1u) << contents(err_);
  }
  // The next run starts with nothing failed.
  std::rewind(err_);
  EXPECT_EQ(run({"--display=headless", "--keys=a RET"}, reads_two_keys), 0);
}

// A dump's name given to something else after the run started (a FIFO put
// there): checked again when the dump is taken, refused, never replaced.
TEST_F(HostRun, ADumpWhoseNameBecameAFifoDuringTheRunIsRefused) {
  g_fifo_path = dir_ + "/screen.txt";
  EXPECT_EQ(run({"--display=headless", "--keys=a text:" + g_fifo_path + " RET"}, plants_a_fifo_between_keys), 2);
  const std::string line = "cannot write " + g_fifo_path + ": it is a FIFO";
  EXPECT_EQ(count_of(contents(err_), line), 1u) << contents(err_);
  struct stat st {};
  ASSERT_EQ(::lstat(g_fifo_path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Standard output that cannot take what is written to it (a full disk): said
// on standard error, and a run the program ended with 0 ends with 2, as for
// any file the run was asked to write; --help and --version too.
TEST_F(HostRun, StandardOutputThatCannotBeWrittenIsSaidAndTheRunEndsNonZero) {
  struct Case {
    std::vector<std::string> words;
    host::ProgramEntry entry;
    int status;
  };
  const Case cases[] = {
      {{"--display=headless"}, prints_and_returns_zero, 2},
      {{"--display=headless"}, writes_console, 1},
      {{"--version"}, record_args, 2},
      {{"--help"}, record_args, 2},
  };
  // run() passes on whatever out_ holds, so it is swapped for a device that opens normally but
  // refuses the data; the original is put back for TearDown to close.
  std::FILE* const kept = out_;
  out_ = std::fopen("/dev/full", "w");
  ASSERT_NE(out_, nullptr);
  for (const Case& c : cases) {
    // Every case expects the same message, so without going back to the start the second case
    // would count 2.
    std::rewind(err_);
    EXPECT_EQ(run(c.words, c.entry), c.status) << c.words[0];
    EXPECT_EQ(count_of(contents(err_), "rukosa98: cannot write standard output\n"), 1u) << contents(err_);
    // The stream's error mark stays set until cleared and would carry over into the next case.
    std::clearerr(out_);
  }
  std::fclose(out_);
  out_ = kept;
  // Nothing written, nothing failed.
  const size_t before = contents(err_).size();
  EXPECT_EQ(run({"--display=headless"}, returns_five), 5);
  EXPECT_EQ(contents(err_).substr(before), "");
}

// The machine only says that nobody can type; the host ends such a run as
// it ends a script that ran out of keys.
TEST_F(HostRun, AWaitWithNobodyToTypeEnds125) {
  EXPECT_EQ(run({"--display=headless"}, waits_with_nobody_to_type), 125);
}

TEST_F(HostRun, HostErrorsEndWith2BeforeTheProgramStarts) {
  {
    // One byte over the limit, 1048577 in all. The enclosing block closes the stream, so the full
    // size is on disk before the run.
    std::ofstream big(dir_ + "/big.keys", std::ios::binary);
    big << std::string(1024 * 1024 + 1, ' ');
  }
  std::ofstream(dir_ + "/ok.keys") << "ESC";
  struct Case {
    std::string word;
    std::string named;  // what the one line must hold
    bool bad_option;    // a bad option or value: the line says "try --help"
  };
  // February 1996 has 29 days, so the 30th is refused. /dev/zero has no end, so the host must stop
  // reading by itself.
  const Case cases[] = {
      {"--bogus", "--bogus", true},
      {"--rows=30", "--rows=30", true},
      {"--date=1996-02-30", "--date=1996-02-30", true},
      {"--keys=RET NOKEY", "NOKEY", false},
      {"--keys-file=" + dir_ + "/missing.keys", dir_ + "/missing.keys", false},
      {"--keys-file=" + dir_, dir_, false},  // a directory
      {"--keys-file=/dev/zero", "/dev/zero", false},
      {"--keys-file=" + dir_ + "/big.keys", "larger than 1 MiB", false},
  };
  for (const Case& c : cases) {
    const size_t before = contents(err_).size();
    EXPECT_EQ(run({c.word}, record_args), 2) << c.word;
    const std::string said = contents(err_).substr(before);
    // The first newline must be the last character. Empty text would pass here, as npos equals 0 -
    // 1 in size_t, but it fails the prefix check that follows.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;  // one line
    EXPECT_EQ(said.rfind("rukosa98: ", 0), 0u) << said;
    EXPECT_NE(said.find(c.named), std::string::npos) << said;
    EXPECT_EQ(said.find("try --help") != std::string::npos, c.bad_option) << said;
  }
  EXPECT_EQ(g_calls, 0);
  EXPECT_EQ(contents(out_), "");
}

TEST_F(HostRun, HelpAndVersionGoToStandardOutput) {
  EXPECT_EQ(run({"-h"}, record_args), 0);
  EXPECT_EQ(contents(out_).rfind("usage: rukosa98 ", 0), 0u);
  EXPECT_EQ(run({"--help"}, record_args), 0);
  EXPECT_EQ(run({"--version"}, record_args), 0);
  EXPECT_EQ(g_calls, 0);
  // Holds the output of all three runs one after another, so the version line is searched for
  // anywhere and not at the start.
  const std::string said = contents(out_);
  EXPECT_EQ(said.rfind("usage: rukosa98 ", 0), 0u);
  EXPECT_NE(said.find("rukosa98 1.31\n"), std::string::npos);
  EXPECT_EQ(contents(err_), "");
}

TEST_F(HostRun, ClockAndScreenRowsAreSet) {
  // 3 * 10 + (24 - 18) = 36.
  EXPECT_EQ(run({"--display=headless", "--date=1996-03-10T08:15:20"}, reports_clock_and_rows),
            36);  // March, last row 24
  EXPECT_EQ(run({"--display=headless", "--date=1996-11-01", "--rows=20"}, reports_clock_and_rows),
            111);  // November, last row 19
  // The function key row takes one more line from the 20, so the last row is 18 and the result 1 *
  // 10 + 0 = 10.
  EXPECT_EQ(run({"--display=headless", "--date=1996-01-31", "--rows=20", "--function-key-row"},
                reports_clock_and_rows),
            10);  // January, last row 18
}

TEST_F(HostRun, TranscriptHoldsTheProgramsBytesAndTheHostGetsUtf8) {
  const std::string transcript = dir_ + "/t.bin";
  EXPECT_EQ(run({"--display=headless", "--transcript=" + transcript}, writes_console), 1);
  // Both streams go into the one transcript in the order written, while the host's own streams
  // receive them separately.
  EXPECT_EQ(file_contents(transcript), "\x1b[31mその月のファイルはありません！\x1b[0m\nE\n");
  EXPECT_EQ(contents(out_),
            reinterpret_cast<const char*>(u8"\x1b[31mその月のファイルはありません！\x1b[0m\n"));
  EXPECT_EQ(contents(err_), "E\n");
}

TEST_F(HostRun, TranscriptIsStreamedSoARunEndedPartWayLeavesItsBytes) {
  g_transcript_path = dir_ + "/t.bin";
  // The new transcript has only 13 bytes, so a file that was not emptied first would show the tail
  // of this text.
  std::ofstream(g_transcript_path) << "an older transcript, longer than the new one";
  EXPECT_EQ(run({"--display=headless", "--transcript=" + g_transcript_path},
                writes_then_looks_at_its_transcript),
            3);
  EXPECT_EQ(g_transcript_during_run, "first\nsecond");
  EXPECT_EQ(file_contents(g_transcript_path), "first\nsecond!");
  EXPECT_EQ(libc::transcript_sink(), nullptr);  // detached at the end
}

TEST_F(HostRun, TranscriptOnlyIntoARegularFileAndNotThroughALink) {
  const std::string target = dir_ + "/target";
  std::ofstream(target) << "kept";
  std::filesystem::create_symlink(target, dir_ + "/link");
  std::filesystem::create_directory(dir_ + "/dir");
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);  // nobody reads it: must not hang
  for (const std::string& path :
       {dir_ + "/link", dir_ + "/dir", dir_ + "/fifo", dir_ + "/no/such/t.bin"}) {
    std::rewind(err_);
    // The 1 is the program's own status: it still runs to its end without a transcript.
    EXPECT_EQ(run({"--display=headless", "--transcript=" + path}, writes_console), 1) << path;
    EXPECT_NE(contents(err_).find("cannot write " + path), std::string::npos) << path;
  }
  // The link was neither written through nor replaced by a new file.
  EXPECT_EQ(file_contents(target), "kept");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/link"));
}

}  // namespace
