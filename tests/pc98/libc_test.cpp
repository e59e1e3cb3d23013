// Tests of the C runtime: text and binary streams, positioned record reads,
// console transcript, clock, rand, heap failure and the ways a run ends.
#include "pc98/libc.h"
#include "pc98/libc_host.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pc98/console.h"
#include "pc98/dos_path.h"
#include "pc98/memory.h"
#include "pc98/machine.h"
#include "pc98/text_cell.h"
#include "tests/support/proc_state.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/transcript.h"

namespace fs = std::filesystem;
namespace libc = pc98::libc;

namespace {

class LibcTest : public ::testing::Test {
 protected:
  testing_support::TranscriptCapture transcript_capture_;  // what the program printed
  void SetUp() override {
    pc98::machine_reset();
    pc98::map_drive('A', dir_.string());
  }
  void TearDown() override {
    pc98::machine_reset();  // closes what a test left open
  }

  std::string host(const std::string& name) const { return (dir_ / name).string(); }
  void write_host(const std::string& name, const std::string& bytes) const {
    std::ofstream(host(name), std::ios::binary) << bytes;
  }
  std::string read_host(const std::string& name) const {
    std::ifstream in(host(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  test_support::ScratchDir scratch_{"crt_test"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(LibcTest, TextModeWritesCrLfAndBinaryModeKeepsLf) {
  libc::FILE* t = libc::fopen("A:\\T.TXT", "w");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(libc::fputs("a\nb", t), 0);
  EXPECT_EQ(libc::fputc('\n', t), '\n');
  EXPECT_EQ(libc::fprintf(t, "%d\t%s\n", -12, "x"), 6);  // counts the bytes formatted
  EXPECT_EQ(libc::fwrite("\n", 1, 1, t), 1u);
  EXPECT_EQ(libc::fclose(t), 0);
  EXPECT_EQ(read_host("T.TXT"), "a\r\nb\r\n-12\tx\r\n\r\n");

  libc::FILE* b = libc::fopen("A:\\B.BIN", "wb");
  ASSERT_NE(b, nullptr);
  libc::fputs("a\nb\n", b);
  libc::fclose(b);
  EXPECT_EQ(read_host("B.BIN"), "a\nb\n");
}

TEST_F(LibcTest, TextModeReadsDropCrBinaryKeepsIt) {
  write_host("L.TXT", "one\r\ntwo\r\n\r\nend");
  libc::FILE* f = libc::fopen("A:\\L.TXT", "r");
  ASSERT_NE(f, nullptr);
  char line[16];
  ASSERT_NE(libc::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "one\n");
  ASSERT_NE(libc::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "two\n");
  EXPECT_EQ(libc::ftell(f), 10);  // raw offset: both CRs counted
  ASSERT_NE(libc::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "\n");
  EXPECT_FALSE(libc::feof(f));
  ASSERT_NE(libc::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "end");
  EXPECT_TRUE(libc::feof(f));
  EXPECT_EQ(libc::fgets(line, sizeof line, f), nullptr);
  EXPECT_EQ(libc::fgetc(f), EOF);

  // fread in text mode: the CR is skipped and the next byte taken instead.
  char buf[8] = {};
  ASSERT_EQ(libc::fseek(f, 2, SEEK_SET), 0);
  EXPECT_FALSE(libc::feof(f));
  EXPECT_EQ(libc::fread(buf, 1, 3, f), 3u);
  EXPECT_EQ(std::string(buf, 3), "e\nt");
  EXPECT_EQ(libc::ftell(f), 6);
  libc::fclose(f);

  libc::FILE* b = libc::fopen("A:\\L.TXT", "rb");
  ASSERT_NE(b, nullptr);
  ASSERT_NE(libc::fgets(line, sizeof line, b), nullptr);
  EXPECT_STREQ(line, "one\r\n");
  libc::fclose(b);
}

TEST_F(LibcTest, FgetsStopsAtTheBufferSize) {
  write_host("W.TXT", "abcdefgh\n");
  libc::FILE* f = libc::fopen("A:\\W.TXT", "r");
  ASSERT_NE(f, nullptr);
  char line[4];
  ASSERT_NE(libc::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "abc");
  ASSERT_NE(libc::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "def");
  EXPECT_EQ(libc::fgetc(f), 'g');
}

// A call log of n 56-byte records, each ending in CR LF, with fields that
// tell the record apart: month (i % 12) + 1 at 5, day (i % 31) + 1 at 8,
// hour i % 24 at 11 and the fee i % 10000 right-aligned at 30.
std::string record(int i) {
  char rec[64];
  std::snprintf(rec, sizeof rec, "1996/%2d/%2d %2d:00:00 00:01:02  %4d%20s\r\n", i % 12 + 1,
                i % 31 + 1, i % 24, i % 10000, "");
  return std::string(rec);
}

TEST_F(LibcTest, PositionedFieldReadsOnARecordFile) {
  constexpr int kRecords = 3000;  // well over one stream buffer
  std::string log;
  for (int i = 0; i < kRecords; ++i) {
    ASSERT_EQ(record(i).size(), 56u);
    log += record(i);
  }
  write_host("TELFEE.TEL", log);
  libc::FILE* f = libc::fopen("A:\\telfee.tel", "r");
  ASSERT_NE(f, nullptr);

  auto field = [&](long rec, long column, size_t width) {
    char text[8] = {};
    EXPECT_EQ(libc::fseek(f, 56 * rec + column, SEEK_SET), 0);
    const size_t got = libc::fread(text, 1, width, f);
    return std::string(text, got);
  };
  auto check = [&](int i) {
    char want[8];
    std::snprintf(want, sizeof want, "%4d", i % 10000);
    EXPECT_EQ(field(i, 30, 4), want) << i;
    std::snprintf(want, sizeof want, "%2d", i % 12 + 1);
    EXPECT_EQ(field(i, 5, 2), want) << i;
    std::snprintf(want, sizeof want, "%2d", i % 31 + 1);
    EXPECT_EQ(field(i, 8, 2), want) << i;
    std::snprintf(want, sizeof want, "%2d", i % 24);
    EXPECT_EQ(field(i, 11, 2), want) << i;
    EXPECT_EQ(field(i, 23, 2), "01") << i;
    EXPECT_EQ(field(i, 26, 2), "02") << i;
  };
  for (int i = 0; i < kRecords; ++i) check(i);
  for (int i = kRecords - 1; i >= 0; i -= 7) check(i);  // backwards, across buffers

  // Past the end: nothing read, end of file; a seek clears it again.
  EXPECT_EQ(field(kRecords, 30, 4), "");
  EXPECT_TRUE(libc::feof(f));
  EXPECT_EQ(libc::fseek(f, 0, SEEK_SET), 0);
  EXPECT_FALSE(libc::feof(f));
  EXPECT_FALSE(libc::ferror(f));

  // The last record's line end: CR dropped, LF read, then the end.
  char tail[4] = {};
  EXPECT_EQ(libc::fseek(f, -2, SEEK_END), 0);
  EXPECT_EQ(libc::ftell(f), 56L * kRecords - 2);
  EXPECT_EQ(libc::fread(tail, 1, 4, f), 1u);
  EXPECT_EQ(tail[0], '\n');
  EXPECT_EQ(libc::fseek(f, -1, SEEK_SET), -1);
  libc::fclose(f);
}

// Another program changes the file under an open stream: once a read has
// found the end, the next read asks the file again and sees it as it is then,
// shorter, longer or rewritten in place; a read past a cut end finds nothing.
TEST_F(LibcTest, ReadAtTheEndSeesTheFileAsItIsNext) {
  write_host("R.BIN", "ABCDEFGH");
  libc::FILE* f = libc::fopen("A:\\R.BIN", "rb");
  ASSERT_NE(f, nullptr);
  auto at = [&](long offset, size_t n) {
    char text[8] = {};
    EXPECT_EQ(libc::fseek(f, offset, SEEK_SET), 0);
    return std::string(text, libc::fread(text, 1, n, f));
  };
  EXPECT_EQ(at(2, 2), "CD");
  EXPECT_EQ(at(8, 2), "");
  write_host("R.BIN", "abcdefghij");  // the same file, emptied and written
  EXPECT_EQ(at(2, 2), "cd");
  EXPECT_EQ(at(8, 4), "ij");
  EXPECT_EQ(at(10, 1), "");
  fs::resize_file(host("R.BIN"), 3);
  EXPECT_EQ(at(1, 4), "bc");
  EXPECT_EQ(at(6, 2), "");
  EXPECT_FALSE(libc::ferror(f));
  libc::fclose(f);
}

TEST_F(LibcTest, SeekFromCurrentAndEnd) {
  write_host("S.BIN", "0123456789");
  libc::FILE* f = libc::fopen("A:\\S.BIN", "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(libc::fseek(f, 3, SEEK_SET), 0);
  EXPECT_EQ(libc::fgetc(f), '3');
  ASSERT_EQ(libc::fseek(f, 2, SEEK_CUR), 0);
  EXPECT_EQ(libc::fgetc(f), '6');
  ASSERT_EQ(libc::fseek(f, -3, SEEK_END), 0);
  EXPECT_EQ(libc::fgetc(f), '7');
  EXPECT_EQ(libc::ftell(f), 8);
  char two[2];
  EXPECT_EQ(libc::fread(two, 2, 1, f), 1u);
  EXPECT_EQ(libc::fread(two, 2, 1, f), 0u);  // no whole item left
  EXPECT_TRUE(libc::feof(f));
}

// Offsets at the far end of a long: a seek there is allowed and reads
// nothing; a seek whose target would not fit in a long fails and leaves the
// position where it was. No arithmetic on the way may overflow.
TEST_F(LibcTest, SeeksAtTheEndOfTheOffsetRangeNeverOverflow) {
  write_host("L.BIN", "0123456789");
  libc::FILE* f = libc::fopen("A:\\L.BIN", "r+b");
  ASSERT_NE(f, nullptr);
  constexpr long kMax = std::numeric_limits<long>::max();
  for (long far : {kMax, kMax - 1, kMax - 600}) {
    SCOPED_TRACE(far);
    ASSERT_EQ(libc::fseek(f, far, SEEK_SET), 0);
    char buf[8];
    EXPECT_EQ(libc::fread(buf, 1, sizeof buf, f), 0u);
    EXPECT_TRUE(libc::feof(f));
    ASSERT_EQ(libc::fseek(f, far, SEEK_SET), 0);
    EXPECT_EQ(libc::fread(buf, 1, 4, f), 0u);
    EXPECT_EQ(libc::fgetc(f), EOF);
  }
  ASSERT_EQ(libc::fseek(f, 4, SEEK_SET), 0);
  EXPECT_NE(libc::fseek(f, kMax, SEEK_END), 0);
  EXPECT_EQ(libc::ftell(f), 4);
  ASSERT_EQ(libc::fseek(f, kMax, SEEK_SET), 0);
  EXPECT_NE(libc::fseek(f, 1, SEEK_CUR), 0);
  EXPECT_EQ(libc::ftell(f), kMax);
  EXPECT_EQ(libc::fputc('x', f), EOF);  // no file reaches that far
  EXPECT_NE(libc::fclose(f), 0);
  EXPECT_EQ(read_host("L.BIN"), "0123456789");
}

TEST_F(LibcTest, ReadOnlyOpenNeverWritesTheFile) {
  write_host("TELFEE.TEL", "record\r\n");
  ::chmod(host("TELFEE.TEL").c_str(), 0444);
  const auto before = fs::last_write_time(host("TELFEE.TEL"));
  libc::FILE* f = libc::fopen("A:\\TELFEE.TEL", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(libc::fputs("XX", f), EOF);
  EXPECT_EQ(libc::fputc('Y', f), EOF);
  EXPECT_EQ(libc::fprintf(f, "%d", 7), -1);
  EXPECT_EQ(libc::fwrite("Z", 1, 1, f), 0u);
  EXPECT_TRUE(libc::ferror(f));
  libc::fflush(f);
  libc::fclose(f);
  EXPECT_EQ(read_host("TELFEE.TEL"), "record\r\n");
  EXPECT_EQ(fs::last_write_time(host("TELFEE.TEL")), before);
}

TEST_F(LibcTest, WriteOnlyStreamRefusesReads) {
  libc::FILE* f = libc::fopen("A:\\O.TXT", "w");
  ASSERT_NE(f, nullptr);
  char buf[4];
  EXPECT_EQ(libc::fgetc(f), EOF);
  EXPECT_EQ(libc::fread(buf, 1, 4, f), 0u);
  EXPECT_TRUE(libc::ferror(f));
}

TEST_F(LibcTest, DirectoriesDoNotOpenAsFiles) {
  fs::create_directory(dir_ / "SUB");
  for (const char* mode : {"r", "rb", "r+", "w", "a", "a+"}) {
    EXPECT_EQ(libc::fopen("A:\\SUB", mode), nullptr) << mode;
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "SUB"));
}

TEST_F(LibcTest, OpenModes) {
  EXPECT_EQ(libc::fopen("A:\\NONE.TXT", "r"), nullptr);
  EXPECT_EQ(libc::fopen("A:\\NONE.TXT", "r+"), nullptr);
  EXPECT_EQ(libc::fopen("A:\\NONE.TXT", "q"), nullptr);
  EXPECT_EQ(libc::fopen("A:\\NONE.TXT", "rx"), nullptr);
  EXPECT_FALSE(fs::exists(dir_ / "NONE.TXT"));
  EXPECT_EQ(libc::fopen("B:\\NONE.TXT", "w"), nullptr);  // unmapped drive

  // w truncates; a appends even after a seek; r+ overwrites in place.
  write_host("M.TXT", "old contents");
  libc::FILE* w = libc::fopen("A:\\m.txt", "wb");  // the existing file, not a new one
  ASSERT_NE(w, nullptr);
  libc::fputs("abc", w);
  libc::fclose(w);
  EXPECT_EQ(read_host("M.TXT"), "abc");
  EXPECT_FALSE(fs::exists(dir_ / "m.txt"));

  libc::FILE* a = libc::fopen("A:\\M.TXT", "ab");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(libc::ftell(a), 3);
  libc::fseek(a, 0, SEEK_SET);
  libc::fputs("de", a);
  libc::fclose(a);
  EXPECT_EQ(read_host("M.TXT"), "abcde");

  libc::FILE* rw = libc::fopen("A:\\M.TXT", "r+b");
  ASSERT_NE(rw, nullptr);
  EXPECT_EQ(libc::fgetc(rw), 'a');
  libc::fseek(rw, 0, SEEK_CUR);
  libc::fputc('X', rw);
  EXPECT_EQ(libc::fgetc(rw), 'c');  // reading after writing sees the file
  libc::fseek(rw, 0, SEEK_SET);
  char all[8] = {};
  EXPECT_EQ(libc::fread(all, 1, sizeof all, rw), 5u);
  EXPECT_EQ(std::string(all, 5), "aXcde");
  libc::fclose(rw);

  libc::FILE* wp = libc::fopen("A:\\M.TXT", "w+");
  ASSERT_NE(wp, nullptr);
  libc::fputs("n\n", wp);
  libc::fseek(wp, 0, SEEK_SET);
  char line[8];
  ASSERT_NE(libc::fgets(line, sizeof line, wp), nullptr);
  EXPECT_STREQ(line, "n\n");
  libc::fclose(wp);
  EXPECT_EQ(read_host("M.TXT"), "n\r\n");
}

TEST_F(LibcTest, LargeWritesArriveWhole) {
  // More than one stream buffer of text, written line by line.
  libc::FILE* f = libc::fopen("A:\\BIG.TXT", "w");
  ASSERT_NE(f, nullptr);
  std::string want;
  for (int i = 0; i < 20000; ++i) {
    libc::fprintf(f, "%05d\n", i);
    char line[16];
    std::snprintf(line, sizeof line, "%05d\r\n", i);
    want += line;
  }
  EXPECT_EQ(libc::fclose(f), 0);
  EXPECT_EQ(read_host("BIG.TXT"), want);
}

TEST_F(LibcTest, RenameReplacesAndRemoveDeletes) {
  write_host("FROM.DAT", "new");
  write_host("TO.DAT", "old");
  EXPECT_EQ(libc::rename("A:\\from.dat", "A:\\to.dat"), 0);
  EXPECT_FALSE(fs::exists(dir_ / "FROM.DAT"));
  EXPECT_EQ(read_host("TO.DAT"), "new");
  EXPECT_EQ(libc::rename("A:\\NONE.DAT", "A:\\X.DAT"), -1);
  EXPECT_EQ(libc::remove("A:\\To.Dat"), 0);
  EXPECT_FALSE(fs::exists(dir_ / "TO.DAT"));
  EXPECT_EQ(libc::remove("A:\\TO.DAT"), -1);
}

// Another run writing in the same directory holds its lock from the moment
// it creates its file until it has renamed it to its last name. A remove
// or a rename of a name this run did not write waits for that lock, so that
// it never takes away another run's file between its two renames (a run
// whose summary failed removes the temporary name, which another run may
// have just filled).
TEST_F(LibcTest, RemoveAndRenameWaitWhileAnotherRunHoldsTheDirectory) {
  for (const bool rename : {false, true}) {
    SCOPED_TRACE(rename ? "rename" : "remove");
    write_host("rukosa.dat", "old");
    const int lock = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);  // the other run, before its second rename
    write_host("rukosa.$$$", "theirs");
    std::atomic<bool> done{false};
    int result = 0;
    std::atomic<pid_t> tid{0};
    std::thread ours([&] {
      tid = static_cast<pid_t>(::syscall(SYS_gettid));
      result = rename ? libc::rename("A:\rukosa.$$$", "A:\rukosa.dat") : libc::remove("A:\rukosa.$$$");
      done = true;
    });
    // Nothing is touched while the lock is held: once the call has found
    // it held and sleeps before trying again, the file is still theirs.
    const bool waits = test_support::wait_until(
        [&] { return done || (tid != 0 && test_support::sleeps(::getpid(), tid)); }, 30);
    EXPECT_TRUE(waits) << "the call neither ended nor came to wait for the lock";
    EXPECT_FALSE(done);
    EXPECT_EQ(read_host("rukosa.$$$"), "theirs");
    // The other run renames its file and lets go.
    EXPECT_EQ(::rename(host("rukosa.$$$").c_str(), host("rukosa.dat").c_str()), 0);
    ::close(lock);
    ours.join();
    EXPECT_EQ(result, -1);  // nothing was left under the name
    EXPECT_EQ(read_host("rukosa.dat"), "theirs");
    EXPECT_FALSE(fs::exists(dir_ / "rukosa.$$$"));
  }
}

// A run killed while it wrote (SIGKILL, a power cut) leaves its new file
// under its unique name beside the old one. The next writer of that name
// removes such files while it holds the directory's lock, as DOS writes
// over the temporary file a killed run left: only old regular files of the
// pattern, so that a writer still at work (and links, directories and
// other names) are left alone.
TEST_F(LibcTest, FilesKilledRunsLeftBesideANameGoWithItsNextWrite) {
  auto plant = [&](const std::string& name, bool old) {
    write_host(name, "left");
    if (old) {
      const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
      EXPECT_EQ(::utimensat(AT_FDCWD, host(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
  };
  plant(".X.DAT.AbCdEfGh12", true);   // left by a killed run
  plant(".X.DAT.zzzzzzzzzz", true);   // and another
  plant(".X.DAT.NewNewNew1", false);  // a writer at work
  plant(".X.DAT.short", true);        // not the pattern
  plant(".X.DAT.AbCdEfGh1-", true);
  plant(".Y.DAT.AbCdEfGh12", true);   // another name's
  plant("kept", true);
  ASSERT_EQ(::symlink("kept", host(".X.DAT.LinkLinkLi").c_str()), 0);
  fs::create_directory(dir_ / ".X.DAT.DirDirDirD");
  libc::FILE* f = libc::fopen("A:\\X.DAT", "w");
  ASSERT_NE(f, nullptr);
  libc::fputs("new", f);
  EXPECT_EQ(libc::fclose(f), 0);
  EXPECT_EQ(read_host("X.DAT"), "new");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".X.DAT.AbCdEfGh1-", ".X.DAT.DirDirDirD", ".X.DAT.LinkLinkLi",
                                             ".X.DAT.NewNewNew1", ".X.DAT.short", ".Y.DAT.AbCdEfGh12",
                                             "X.DAT", "kept"}));
  EXPECT_EQ(read_host("kept"), "left");
}

TEST_F(LibcTest, ConsoleTranscriptKeepsOrderAcrossOutAndErr) {
  testing_support::ScriptedFrontEnd fe;
  libc::printf("one %d\n", 1);
  libc::fputs("\x1b[2J", libc::err());
  libc::fputc('x', libc::out());
  libc::fprintf(libc::err(), "%s\n", "two");
  libc::fwrite("3\n", 1, 2, libc::out());
  const std::string want = "one 1\n\x1b[2Jxtwo\n3\n";
  EXPECT_EQ(testing_support::transcript(), want);
  EXPECT_EQ(fe.output(), want);
  EXPECT_EQ(libc::ftell(libc::out()), -1);
  EXPECT_EQ(libc::fgetc(libc::out()), EOF);
}

TEST_F(LibcTest, ConsoleDeviceGetsCrLfLineEnds) {
  // A line end from the program starts the next row at column 0; a line
  // feed alone would keep the column.
  libc::printf("ab\ncd");
  EXPECT_EQ(pc98::console_row(), 1);
  EXPECT_EQ(pc98::console_column(), 2);
  EXPECT_EQ(pc98::peekw(pc98::kTextCodeSeg, 160), 'c');
  EXPECT_EQ(pc98::peekw(pc98::kTextCodeSeg, 162), 'd');
  EXPECT_EQ(testing_support::transcript(), "ab\ncd");
}

TEST_F(LibcTest, FormattedOutputHasNoLengthLimit) {
  const std::string long_text(10000, 'k');
  EXPECT_EQ(libc::printf("<%s>", long_text.c_str()), 10002);
  EXPECT_EQ(testing_support::transcript(), "<" + long_text + ">");
}

TEST_F(LibcTest, ResetClearsTranscriptAndClosesFiles) {
  libc::printf("x");
  libc::FILE* f = libc::fopen("A:\\R.TXT", "w");
  ASSERT_NE(f, nullptr);
  libc::fputs("kept\n", f);
  libc::libc_reset();
  EXPECT_EQ(testing_support::transcript(), "");
  EXPECT_EQ(read_host("R.TXT"), "kept\r\n");  // flushed when closed
}

TEST_F(LibcTest, TranscriptGoesOnlyToTheSinkAttachedWhenWritten) {
  libc::printf("a");
  {
    testing_support::TranscriptCapture second;  // takes over
    libc::printf("b");
    EXPECT_EQ(second.text(), "b");
  }
  libc::printf("c");  // nobody is attached: it goes nowhere
  EXPECT_EQ(transcript_capture_.text(), "a");
  libc::attach_transcript(&transcript_capture_);
  libc::fputs("d\n", libc::err());
  EXPECT_EQ(transcript_capture_.text(), "ad\n");
}

TEST_F(LibcTest, RandFollowsTheClassicGenerator) {
  // seed = seed * 22695477 + 1, result bits 16-30; initial seed 1.
  EXPECT_EQ(libc::rand(), 346);
  EXPECT_EQ(libc::rand(), 130);
  EXPECT_EQ(libc::rand(), 10982);
  libc::srand(1);
  EXPECT_EQ(libc::rand(), 346);
  libc::srand(0);
  EXPECT_EQ(libc::rand(), 0);
  EXPECT_EQ(libc::rand(), 346);
  libc::srand(1);
  for (int i = 0; i < 3; ++i) libc::rand();
  EXPECT_EQ(libc::rand(), 1090);
  EXPECT_EQ(libc::rand(), 11656);
  libc::libc_reset();
  EXPECT_EQ(libc::rand(), 346);
}

TEST_F(LibcTest, FixedClockStandsStillAndGivesItsSecondsAsUtc) {
  libc::set_fixed_clock(libc::LocalTime{1996, 3, 15, 10, 20, 30});
  // 9570 days from 1970-01-01 to 1996-03-15, then 10:20:30.
  EXPECT_EQ(libc::time(), 826885230);
  EXPECT_EQ(libc::time(), 826885230);
  const libc::LocalTime t = libc::localtime_now();
  EXPECT_EQ(t.year, 1996);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 15);
  EXPECT_EQ(t.hour, 10);
  EXPECT_EQ(t.minute, 20);
  EXPECT_EQ(t.second, 30);

  libc::set_fixed_clock(libc::LocalTime{2038, 1, 19, 3, 14, 8});  // 2^31 seconds
  EXPECT_EQ(libc::time(), INT32_MIN);

  libc::use_host_clock();
  EXPECT_NE(libc::time(), INT32_MIN);
  EXPECT_GE(libc::localtime_now().year, 2020);
}

TEST_F(LibcTest, MallocFailsAfterTheGivenNumberOfCalls) {
  libc::set_malloc_failure_after(2);
  void* a = libc::malloc(16);
  void* b = libc::malloc(0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(libc::malloc(16), nullptr);
  EXPECT_EQ(libc::malloc(1), nullptr);
  libc::free(a);
  libc::free(b);
  libc::set_malloc_failure_after(0);
  EXPECT_EQ(libc::malloc(1), nullptr);
  libc::set_malloc_failure_after(-1);
  void* c = libc::malloc(1);
  EXPECT_NE(c, nullptr);
  libc::free(c);
  libc::set_malloc_failure_after(0);
  libc::libc_reset();
  void* d = libc::malloc(1);
  EXPECT_NE(d, nullptr);
  libc::free(d);
}

TEST_F(LibcTest, GetenvReadsTheHostEnvironment) {
  ::setenv("RUKOSA_CRT_TEST", "A:\\LOG", 1);
  ASSERT_NE(libc::getenv("RUKOSA_CRT_TEST"), nullptr);
  EXPECT_STREQ(libc::getenv("RUKOSA_CRT_TEST"), "A:\\LOG");
  ::unsetenv("RUKOSA_CRT_TEST");
  EXPECT_EQ(libc::getenv("RUKOSA_CRT_TEST"), nullptr);
}

// A value Shift-JIS cannot hold reaches the program with ? in its place; the
// runtime keeps the fact, once, for the host to say (host/run.cpp words it).
TEST_F(LibcTest, AnEnvironmentValueShiftJisCannotHoldIsKeptAsAFactOnce) {
  const std::string cafe = "A:\\caf\xC3\xA9";  // "café" in UTF-8
  ::setenv("RUKOSA_CRT_TEST", cafe.c_str(), 1);
  ::setenv("RUKOSA_CRT_PLAIN", "A:\\LOG", 1);
  EXPECT_STREQ(libc::getenv("RUKOSA_CRT_TEST"), "A:\\caf?");
  EXPECT_STREQ(libc::getenv("RUKOSA_CRT_TEST"), "A:\\caf?");
  EXPECT_STREQ(libc::getenv("RUKOSA_CRT_PLAIN"), "A:\\LOG");
  const auto& inexact = libc::inexact_environment_values();
  ASSERT_EQ(inexact.size(), 1u);
  EXPECT_EQ(inexact[0].name, "RUKOSA_CRT_TEST");
  EXPECT_EQ(inexact[0].value, cafe);
  pc98::machine_reset();
  EXPECT_TRUE(libc::inexact_environment_values().empty());  // a new run's
  ::unsetenv("RUKOSA_CRT_TEST");
  ::unsetenv("RUKOSA_CRT_PLAIN");
}

TEST_F(LibcTest, ExitFlushesFilesAndEndsWithItsStatus) {
  libc::FILE* f = libc::fopen("A:\\E.TXT", "w");
  ASSERT_NE(f, nullptr);
  libc::fputs("done\n", f);
  try {
    libc::exit(1);
    FAIL() << "exit returned";
  } catch (const pc98::ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
  EXPECT_EQ(read_host("E.TXT"), "done\r\n");
}

TEST_F(LibcTest, AssertionWritesItsTextAndEndsAbnormally) {
  libc::printf("before\n");
  // An end of its own, with no status: the host chooses it.
  EXPECT_THROW(libc::assertion_failed("Assertion failed: flag == 0, file X, line 1\n"),
               pc98::AssertionFailed);
  EXPECT_EQ(testing_support::transcript(), "before\nAssertion failed: flag == 0, file X, line 1\n");
}

TEST_F(LibcTest, NullStreamsAreRefused) {
  char buf[4];
  EXPECT_EQ(libc::fputs("x", nullptr), EOF);
  EXPECT_EQ(libc::fgetc(nullptr), EOF);
  EXPECT_EQ(libc::fread(buf, 1, 4, nullptr), 0u);
  EXPECT_EQ(libc::fgets(buf, 4, nullptr), nullptr);
  EXPECT_EQ(libc::fprintf(nullptr, "x"), -1);
  EXPECT_EQ(libc::fseek(nullptr, 0, SEEK_SET), -1);
  EXPECT_EQ(libc::fclose(nullptr), EOF);

  libc::FILE* f = libc::fopen("A:\\TWICE.TXT", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(libc::fclose(f), 0);
  EXPECT_EQ(libc::fclose(f), EOF);
  EXPECT_EQ(libc::fclose(libc::out()), 0);
  libc::printf("still open");
  EXPECT_EQ(testing_support::transcript(), "still open");
}

}  // namespace
