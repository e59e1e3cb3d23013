// Tests of the C runtime: text and binary streams, positioned record reads,
// console transcript, clock, rand, heap failure and the ways a run ends.
#include "pc98/crt.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pc98/console.h"
#include "pc98/dos_path.h"
#include "pc98/memory.h"
#include "pc98/machine.h"
#include "tests/support/scripted_front_end.h"

namespace fs = std::filesystem;
namespace crt = pc98::crt;

namespace {

// Every test here runs on a freshly reset machine with its own temporary directory mapped as drive
// A:, so a DOS path given to the crt calls names a real host file. Tests plant and inspect those
// files through the host helpers, which use binary streams and therefore see the raw CR and LF
// bytes. Console tests compare the transcript instead. The directory has to exist before it is
// mapped, and the machine is reset before the directory is removed, so streams a test left open
// are closed while their files still exist.
class CrtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::machine_reset();
    char tmpl[] = "/tmp/crt_test_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    pc98::map_drive('A', dir_.string());
  }
  void TearDown() override {
    pc98::machine_reset();  // closes what a test left open
    fs::remove_all(dir_);
  }

  std::string host(const std::string& name) const { return (dir_ / name).string(); }
  void write_host(const std::string& name, const std::string& bytes) const {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes it,
    // so the bytes are on disk before a test opens the file through crt.
    std::ofstream(host(name), std::ios::binary) << bytes;
  }
  std::string read_host(const std::string& name) const {
    std::ifstream in(host(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir_;
};

TEST_F(CrtTest, TextModeWritesCrLfAndBinaryModeKeepsLf) {
  crt::FILE* t = crt::fopen("A:\\T.TXT", "w");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(crt::fputs("a\nb", t), 0);
  EXPECT_EQ(crt::fputc('\n', t), '\n');
  // The three characters of -12, the tab, the x and the LF make 6; the CR added on the way to the
  // file is not counted, though the file grows by 7.
  EXPECT_EQ(crt::fprintf(t, "%d\t%s\n", -12, "x"), 6);  // counts the bytes formatted
  EXPECT_EQ(crt::fwrite("\n", 1, 1, t), 1u);
  EXPECT_EQ(crt::fclose(t), 0);
  // The last CR LF comes from fwrite: in text mode it translates line ends just as fputs, fputc
  // and fprintf do.
  EXPECT_EQ(read_host("T.TXT"), "a\r\nb\r\n-12\tx\r\n\r\n");

  crt::FILE* b = crt::fopen("A:\\B.BIN", "wb");
  ASSERT_NE(b, nullptr);
  crt::fputs("a\nb\n", b);
  crt::fclose(b);
  EXPECT_EQ(read_host("B.BIN"), "a\nb\n");
}

TEST_F(CrtTest, TextModeReadsDropCrBinaryKeepsIt) {
  write_host("L.TXT", "one\r\ntwo\r\n\r\nend");
  crt::FILE* f = crt::fopen("A:\\L.TXT", "r");
  ASSERT_NE(f, nullptr);
  char line[16];
  ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "one\n");
  ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "two\n");
  EXPECT_EQ(crt::ftell(f), 10);  // raw offset: both CRs counted
  ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "\n");
  EXPECT_FALSE(crt::feof(f));
  ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
  // The last line has no LF, so fgets meets the end while looking for one. It still returns the
  // text it has and sets end of file; only the next call, with nothing to give, returns null.
  EXPECT_STREQ(line, "end");
  EXPECT_TRUE(crt::feof(f));
  EXPECT_EQ(crt::fgets(line, sizeof line, f), nullptr);
  EXPECT_EQ(crt::fgetc(f), EOF);

  // fread in text mode: the CR is skipped and the next byte taken instead.
  char buf[8] = {};
  // Offset 2 is the e of "one". Three bytes are delivered (e, LF, t) but four are consumed,
  // because the CR between e and LF is dropped, so ftell gives 2 + 4 = 6.
  ASSERT_EQ(crt::fseek(f, 2, SEEK_SET), 0);
  EXPECT_FALSE(crt::feof(f));
  EXPECT_EQ(crt::fread(buf, 1, 3, f), 3u);
  EXPECT_EQ(std::string(buf, 3), "e\nt");
  EXPECT_EQ(crt::ftell(f), 6);
  crt::fclose(f);

  crt::FILE* b = crt::fopen("A:\\L.TXT", "rb");
  ASSERT_NE(b, nullptr);
  ASSERT_NE(crt::fgets(line, sizeof line, b), nullptr);
  EXPECT_STREQ(line, "one\r\n");
  crt::fclose(b);
}

TEST_F(CrtTest, FgetsStopsAtTheBufferSize) {
  write_host("W.TXT", "abcdefgh\n");
  crt::FILE* f = crt::fopen("A:\\W.TXT", "r");
  ASSERT_NE(f, nullptr);
  // Room for three characters and the terminating zero. The nine-byte line therefore comes in
  // pieces, abc then def, and the rest stays in the stream, so the next fgetc finds g.
  char line[4];
  ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "abc");
  ASSERT_NE(crt::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "def");
  EXPECT_EQ(crt::fgetc(f), 'g');
}

// A call log of n 56-byte records, each ending in CR LF, with fields that
// tell the record apart: month (i % 12) + 1 at 5, day (i % 31) + 1 at 8,
// hour i % 24 at 11 and the fee i % 10000 right-aligned at 30.
std::string record(int i) {
  char rec[64];
  // The empty string padded to 20 fills columns 34 to 53, which puts CR LF at 54 and 55. The
  // modulo on the fee keeps it within four digits; a fifth would lengthen the record.
  std::snprintf(rec, sizeof rec, "1996/%2d/%2d %2d:00:00 00:01:02  %4d%20s\r\n", i % 12 + 1,
                i % 31 + 1, i % 24, i % 10000, "");
  return std::string(rec);
}

TEST_F(CrtTest, PositionedFieldReadsOnARecordFile) {
  constexpr int kRecords = 3000;  // well over one stream buffer
  std::string log;
  for (int i = 0; i < kRecords; ++i) {
    // Later reads find a record at 56 times its number, so one record of another length would
    // shift all that follow it.
    ASSERT_EQ(record(i).size(), 56u);
    log += record(i);
  }
  write_host("TELFEE.TEL", log);
  // The host file is spelled in upper case; the open has to find it whatever the case of the DOS
  // name.
  crt::FILE* f = crt::fopen("A:\\telfee.tel", "r");
  ASSERT_NE(f, nullptr);

  // Offsets are raw file bytes, CRs included, even though the stream is in text mode. For record
  // 2, column 30, the seek goes to 142 and four bytes give "   2". The result holds only the bytes
  // really read, so a short read shows up as a short string. The width must not exceed the 8-byte
  // buffer.
  auto field = [&](long rec, long column, size_t width) {
    char text[8] = {};
    EXPECT_EQ(crt::fseek(f, 56 * rec + column, SEEK_SET), 0);
    const size_t got = crt::fread(text, 1, width, f);
    return std::string(text, got);
  };
  // The fee at column 30 is read before the month at column 5, so each record also needs a seek
  // backwards. Record 13 should give fee "  13", month " 2", day "14" and hour "13".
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
  EXPECT_TRUE(crt::feof(f));
  EXPECT_EQ(crt::fseek(f, 0, SEEK_SET), 0);
  EXPECT_FALSE(crt::feof(f));
  EXPECT_FALSE(crt::ferror(f));

  // The last record's line end: CR dropped, LF read, then the end.
  char tail[4] = {};
  EXPECT_EQ(crt::fseek(f, -2, SEEK_END), 0);
  EXPECT_EQ(crt::ftell(f), 56L * kRecords - 2);
  // Four bytes are asked for from the CR onwards, but the CR is not delivered and only the LF
  // follows it, so the count is 1.
  EXPECT_EQ(crt::fread(tail, 1, 4, f), 1u);
  EXPECT_EQ(tail[0], '\n');
  // A target before the start of the file is refused.
  EXPECT_EQ(crt::fseek(f, -1, SEEK_SET), -1);
  crt::fclose(f);
}

TEST_F(CrtTest, SeekFromCurrentAndEnd) {
  write_host("S.BIN", "0123456789");
  crt::FILE* f = crt::fopen("A:\\S.BIN", "rb");
  ASSERT_NE(f, nullptr);
  // Reading 3 leaves the position at 4, so moving on by 2 reaches the 6. Three back from the end
  // is offset 7, and reading that byte leaves the position at 8.
  ASSERT_EQ(crt::fseek(f, 3, SEEK_SET), 0);
  EXPECT_EQ(crt::fgetc(f), '3');
  ASSERT_EQ(crt::fseek(f, 2, SEEK_CUR), 0);
  EXPECT_EQ(crt::fgetc(f), '6');
  ASSERT_EQ(crt::fseek(f, -3, SEEK_END), 0);
  EXPECT_EQ(crt::fgetc(f), '7');
  EXPECT_EQ(crt::ftell(f), 8);
  char two[2];
  // Bytes 8 and 9 make one whole two-byte item. The count returned is in items, not bytes.
  EXPECT_EQ(crt::fread(two, 2, 1, f), 1u);
  EXPECT_EQ(crt::fread(two, 2, 1, f), 0u);  // no whole item left
  EXPECT_TRUE(crt::feof(f));
}

TEST_F(CrtTest, ReadOnlyOpenNeverWritesTheFile) {
  write_host("TELFEE.TEL", "record\r\n");
  ::chmod(host("TELFEE.TEL").c_str(), 0444);
  // The time is compared as well as the contents, since rewriting the same bytes would leave the
  // contents equal.
  const auto before = fs::last_write_time(host("TELFEE.TEL"));
  crt::FILE* f = crt::fopen("A:\\TELFEE.TEL", "r");
  ASSERT_NE(f, nullptr);
  // Each writing call reports refusal in its own way: EOF for fputs and fputc, -1 for fprintf and
  // a count of 0 for fwrite.
  EXPECT_EQ(crt::fputs("XX", f), EOF);
  EXPECT_EQ(crt::fputc('Y', f), EOF);
  EXPECT_EQ(crt::fprintf(f, "%d", 7), -1);
  EXPECT_EQ(crt::fwrite("Z", 1, 1, f), 0u);
  EXPECT_TRUE(crt::ferror(f));
  // Neither the flush nor the close may bring any of the refused bytes to the file.
  crt::fflush(f);
  crt::fclose(f);
  EXPECT_EQ(read_host("TELFEE.TEL"), "record\r\n");
  EXPECT_EQ(fs::last_write_time(host("TELFEE.TEL")), before);
}

TEST_F(CrtTest, WriteOnlyStreamRefusesReads) {
  crt::FILE* f = crt::fopen("A:\\O.TXT", "w");
  ASSERT_NE(f, nullptr);
  char buf[4];
  EXPECT_EQ(crt::fgetc(f), EOF);
  EXPECT_EQ(crt::fread(buf, 1, 4, f), 0u);
  EXPECT_TRUE(crt::ferror(f));
}

TEST_F(CrtTest, DirectoriesDoNotOpenAsFiles) {
  fs::create_directory(dir_ / "SUB");
  for (const char* mode : {"r", "rb", "r+", "w", "a", "a+"}) {
    EXPECT_EQ(crt::fopen("A:\\SUB", mode), nullptr) << mode;
  }
  // The writing modes must also leave the directory itself in place.
  EXPECT_TRUE(fs::is_directory(dir_ / "SUB"));
}

TEST_F(CrtTest, OpenModes) {
  EXPECT_EQ(crt::fopen("A:\\NONE.TXT", "r"), nullptr);
  EXPECT_EQ(crt::fopen("A:\\NONE.TXT", "r+"), nullptr);
  EXPECT_EQ(crt::fopen("A:\\NONE.TXT", "q"), nullptr);
  EXPECT_EQ(crt::fopen("A:\\NONE.TXT", "rx"), nullptr);
  // None of the refused opens may leave an empty file behind.
  EXPECT_FALSE(fs::exists(dir_ / "NONE.TXT"));
  EXPECT_EQ(crt::fopen("B:\\NONE.TXT", "w"), nullptr);  // unmapped drive

  // w truncates; a appends even after a seek; r+ overwrites in place.
  write_host("M.TXT", "old contents");
  crt::FILE* w = crt::fopen("A:\\m.txt", "wb");  // the existing file, not a new one
  ASSERT_NE(w, nullptr);
  crt::fputs("abc", w);
  crt::fclose(w);
  EXPECT_EQ(read_host("M.TXT"), "abc");
  EXPECT_FALSE(fs::exists(dir_ / "m.txt"));

  crt::FILE* a = crt::fopen("A:\\M.TXT", "ab");
  ASSERT_NE(a, nullptr);
  // An append stream reports the end of the existing three bytes as its position as soon as it is
  // opened.
  EXPECT_EQ(crt::ftell(a), 3);
  crt::fseek(a, 0, SEEK_SET);
  crt::fputs("de", a);
  crt::fclose(a);
  EXPECT_EQ(read_host("M.TXT"), "abcde");

  crt::FILE* rw = crt::fopen("A:\\M.TXT", "r+b");
  ASSERT_NE(rw, nullptr);
  EXPECT_EQ(crt::fgetc(rw), 'a');
  // Standard C asks for a seek or flush between reading and writing on an update stream, and a
  // seek by 0 does this without moving. The position is 1 here, so X replaces the b.
  crt::fseek(rw, 0, SEEK_CUR);
  crt::fputc('X', rw);
  EXPECT_EQ(crt::fgetc(rw), 'c');  // reading after writing sees the file
  crt::fseek(rw, 0, SEEK_SET);
  char all[8] = {};
  // Eight bytes are asked for and five exist; the count tells how much of the buffer is valid.
  EXPECT_EQ(crt::fread(all, 1, sizeof all, rw), 5u);
  EXPECT_EQ(std::string(all, 5), "aXcde");
  crt::fclose(rw);

  crt::FILE* wp = crt::fopen("A:\\M.TXT", "w+");
  ASSERT_NE(wp, nullptr);
  // The LF is stored as CR LF and turned back into LF when read, so the program sees two bytes
  // where the file has three.
  crt::fputs("n\n", wp);
  crt::fseek(wp, 0, SEEK_SET);
  char line[8];
  ASSERT_NE(crt::fgets(line, sizeof line, wp), nullptr);
  EXPECT_STREQ(line, "n\n");
  crt::fclose(wp);
  EXPECT_EQ(read_host("M.TXT"), "n\r\n");
}

TEST_F(CrtTest, LargeWritesArriveWhole) {
  // More than one stream buffer of text, written line by line.
  crt::FILE* f = crt::fopen("A:\\BIG.TXT", "w");
  ASSERT_NE(f, nullptr);
  std::string want;
  // Five digits hold every number up to 19999, so each line takes 7 bytes in the file and the
  // whole is 140,000. The close has to write out whatever is still buffered.
  for (int i = 0; i < 20000; ++i) {
    crt::fprintf(f, "%05d\n", i);
    char line[16];
    std::snprintf(line, sizeof line, "%05d\r\n", i);
    want += line;
  }
  EXPECT_EQ(crt::fclose(f), 0);
  EXPECT_EQ(read_host("BIG.TXT"), want);
}

TEST_F(CrtTest, RenameReplacesAndRemoveDeletes) {
  write_host("FROM.DAT", "new");
  write_host("TO.DAT", "old");
  // Both names are matched without regard to case, and the replaced file keeps its upper-case
  // spelling on the host.
  EXPECT_EQ(crt::rename("A:\\from.dat", "A:\\to.dat"), 0);
  EXPECT_FALSE(fs::exists(dir_ / "FROM.DAT"));
  EXPECT_EQ(read_host("TO.DAT"), "new");
  EXPECT_EQ(crt::rename("A:\\NONE.DAT", "A:\\X.DAT"), -1);
  EXPECT_EQ(crt::remove("A:\\To.Dat"), 0);
  EXPECT_FALSE(fs::exists(dir_ / "TO.DAT"));
  EXPECT_EQ(crt::remove("A:\\TO.DAT"), -1);
}

TEST_F(CrtTest, ConsoleTranscriptKeepsOrderAcrossOutAndErr) {
  // The front end is created before the first print so that its output can be compared with the
  // whole transcript.
  testing_support::ScriptedFrontEnd fe;
  crt::printf("one %d\n", 1);
  crt::fputs("\x1b[2J", crt::err());
  crt::fputc('x', crt::out());
  crt::fprintf(crt::err(), "%s\n", "two");
  crt::fwrite("3\n", 1, 2, crt::out());
  // Output and error share one transcript in call order, and its line ends stay a plain LF.
  const std::string want = "one 1\n\x1b[2Jxtwo\n3\n";
  EXPECT_EQ(crt::transcript(), want);
  EXPECT_EQ(fe.output(), want);
  // The console stream has no file position and gives no input.
  EXPECT_EQ(crt::ftell(crt::out()), -1);
  EXPECT_EQ(crt::fgetc(crt::out()), EOF);
}

TEST_F(CrtTest, ConsoleDeviceGetsCrLfLineEnds) {
  // A line end from the program starts the next row at column 0; a line
  // feed alone would keep the column.
  crt::printf("ab\ncd");
  EXPECT_EQ(pc98::console_row(), 1);
  EXPECT_EQ(pc98::console_column(), 2);
  // A text cell takes two bytes and a row 80 cells, so row 1 starts at byte 160 and its second
  // cell is at 162.
  EXPECT_EQ(pc98::peekw(pc98::kTextCodeSeg, 160), 'c');
  EXPECT_EQ(pc98::peekw(pc98::kTextCodeSeg, 162), 'd');
  EXPECT_EQ(crt::transcript(), "ab\ncd");
}

TEST_F(CrtTest, FormattedOutputHasNoLengthLimit) {
  const std::string long_text(10000, 'k');
  EXPECT_EQ(crt::printf("<%s>", long_text.c_str()), 10002);
  EXPECT_EQ(crt::transcript(), "<" + long_text + ">");
}

TEST_F(CrtTest, ResetClearsTranscriptAndClosesFiles) {
  crt::printf("x");
  crt::FILE* f = crt::fopen("A:\\R.TXT", "w");
  ASSERT_NE(f, nullptr);
  crt::fputs("kept\n", f);
  // This closes the stream behind f, so f must not be used afterwards.
  crt::crt_reset();
  EXPECT_EQ(crt::transcript(), "");
  EXPECT_EQ(read_host("R.TXT"), "kept\r\n");  // flushed when closed
}

TEST_F(CrtTest, RandFollowsTheClassicGenerator) {
  // seed = seed * 22695477 + 1, result bits 16-30; initial seed 1.
  EXPECT_EQ(crt::rand(), 346);
  EXPECT_EQ(crt::rand(), 130);
  EXPECT_EQ(crt::rand(), 10982);
  crt::srand(1);
  EXPECT_EQ(crt::rand(), 346);
  // From seed 0 the next seed is 1, whose bits 16 to 30 are 0. The one after is 22695478, and
  // shifted right by 16 that gives 346, the same as the first value from seed 1.
  crt::srand(0);
  EXPECT_EQ(crt::rand(), 0);
  EXPECT_EQ(crt::rand(), 346);
  crt::srand(1);
  // The three values checked above are passed over, so the next two are the fourth and fifth of
  // the sequence.
  for (int i = 0; i < 3; ++i) crt::rand();
  EXPECT_EQ(crt::rand(), 1090);
  EXPECT_EQ(crt::rand(), 11656);
  crt::crt_reset();
  EXPECT_EQ(crt::rand(), 346);
}

TEST_F(CrtTest, FixedClockStandsStillAndGivesItsSecondsAsUtc) {
  crt::set_fixed_clock(crt::LocalTime{1996, 3, 15, 10, 20, 30});
  // 9570 days from 1970-01-01 to 1996-03-15, then 10:20:30.
  EXPECT_EQ(crt::time(), 826885230);
  EXPECT_EQ(crt::time(), 826885230);
  const crt::LocalTime t = crt::localtime_now();
  EXPECT_EQ(t.year, 1996);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 15);
  EXPECT_EQ(t.hour, 10);
  EXPECT_EQ(t.minute, 20);
  EXPECT_EQ(t.second, 30);

  crt::set_fixed_clock(crt::LocalTime{2038, 1, 19, 3, 14, 8});  // 2^31 seconds
  // The count is a signed 32-bit number, so it wraps to the lowest value one second after
  // 03:14:07.
  EXPECT_EQ(crt::time(), INT32_MIN);

  crt::use_host_clock();
  EXPECT_NE(crt::time(), INT32_MIN);
  EXPECT_GE(crt::localtime_now().year, 2020);
}

TEST_F(CrtTest, MallocFailsAfterTheGivenNumberOfCalls) {
  // Two calls succeed and then every call fails until the setting changes. The request for 0 bytes
  // counts as one of the two and still yields a non-null pointer.
  crt::set_malloc_failure_after(2);
  void* a = crt::malloc(16);
  void* b = crt::malloc(0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(crt::malloc(16), nullptr);
  EXPECT_EQ(crt::malloc(1), nullptr);
  crt::free(a);
  crt::free(b);
  crt::set_malloc_failure_after(0);
  EXPECT_EQ(crt::malloc(1), nullptr);
  // A negative number turns the failure off; 0 makes the very next call fail.
  crt::set_malloc_failure_after(-1);
  void* c = crt::malloc(1);
  EXPECT_NE(c, nullptr);
  crt::free(c);
  crt::set_malloc_failure_after(0);
  // The reset also removes a pending failure, otherwise the next allocation would be null.
  crt::crt_reset();
  void* d = crt::malloc(1);
  EXPECT_NE(d, nullptr);
  crt::free(d);
}

TEST_F(CrtTest, GetenvReadsTheHostEnvironment) {
  ::setenv("RUKOSA_CRT_TEST", "A:\\LOG", 1);
  ASSERT_NE(crt::getenv("RUKOSA_CRT_TEST"), nullptr);
  // The value looks like a DOS path but comes back unchanged.
  EXPECT_STREQ(crt::getenv("RUKOSA_CRT_TEST"), "A:\\LOG");
  ::unsetenv("RUKOSA_CRT_TEST");
  EXPECT_EQ(crt::getenv("RUKOSA_CRT_TEST"), nullptr);
}

TEST_F(CrtTest, ExitFlushesFilesAndEndsWithItsStatus) {
  crt::FILE* f = crt::fopen("A:\\E.TXT", "w");
  ASSERT_NE(f, nullptr);
  crt::fputs("done\n", f);
  try {
    // exit ends the run by throwing ProgramEnd, so the test process survives and can look at the
    // status and the file. The buffered text must be written before the throw.
    crt::exit(1);
    FAIL() << "exit returned";
  } catch (const pc98::ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
    EXPECT_FALSE(end.abnormal);
  }
  EXPECT_EQ(read_host("E.TXT"), "done\r\n");
}

TEST_F(CrtTest, AssertionWritesItsTextAndEndsAbnormally) {
  crt::printf("before\n");
  try {
    crt::assertion_failed("Assertion failed: flag == 0, file X, line 1\n");
    FAIL() << "assertion_failed returned";
  } catch (const pc98::ProgramEnd& end) {
    // A failed assertion is told apart from an ordinary exit by the abnormal flag as well as by
    // status 3.
    EXPECT_EQ(end.status, 3);
    EXPECT_TRUE(end.abnormal);
  }
  EXPECT_EQ(crt::transcript(), "before\nAssertion failed: flag == 0, file X, line 1\n");
}

TEST_F(CrtTest, NullStreamsAreRefused) {
  char buf[4];
  EXPECT_EQ(crt::fputs("x", nullptr), EOF);
  EXPECT_EQ(crt::fgetc(nullptr), EOF);
  EXPECT_EQ(crt::fread(buf, 1, 4, nullptr), 0u);
  EXPECT_EQ(crt::fgets(buf, 4, nullptr), nullptr);
  EXPECT_EQ(crt::fprintf(nullptr, "x"), -1);
  EXPECT_EQ(crt::fseek(nullptr, 0, SEEK_SET), -1);
  EXPECT_EQ(crt::fclose(nullptr), EOF);

  crt::FILE* f = crt::fopen("A:\\TWICE.TXT", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crt::fclose(f), 0);
  // A second close of the same pointer returns EOF, so the runtime has to recognise a stream that
  // it has already closed.
  EXPECT_EQ(crt::fclose(f), EOF);
  // Closing the console stream reports success but has no effect: later output still arrives.
  EXPECT_EQ(crt::fclose(crt::out()), 0);
  crt::printf("still open");
  EXPECT_EQ(crt::transcript(), "still open");
}

}  // namespace
