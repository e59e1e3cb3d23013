// Finding the call log: TELFEE, the current directory, the program's
// directory; the composed paths and their 130-byte limit.
#include "program/app/call_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pc98/libc.h"
#include "pc98/dos_path.h"
#include "tests/app/log_fixture.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/transcript.h"

namespace fs = std::filesystem;

namespace {

// Checks how the path of the call log is composed and in which order its places are searched. The
// CallLogPaths tests call the two path functions directly on a 130-byte buffer and see "(none)"
// when no path results. The CallLogSearch tests build real directories, put a marked log in some
// of them and let open_call_log choose; the first byte read from log_stream tells which one won.
// Both groups change the TELFEE variable of the whole process, and the second also the current
// directory, so their TearDown methods undo this.
std::string telfee_path_for(const char* value) {
  if (value == nullptr)
    ::unsetenv("TELFEE");
  else
    ::setenv("TELFEE", value, 1);
  char path[130];
  return telfee_dir_path(path) ? std::string(path) : std::string("(none)");
}

std::string program_path_for(const std::string& program) {
  char path[130];
  return program_dir_path(program.c_str(), path) ? std::string(path) : std::string("(none)");
}

class CallLogPaths : public ::testing::Test {
 protected:
  void TearDown() override { ::unsetenv("TELFEE"); }
};

TEST_F(CallLogPaths, FromTelfee) {
  EXPECT_EQ(telfee_path_for("A:\\LOG"), "A:\\LOG\\TELFEE.TEL");
  EXPECT_EQ(telfee_path_for("A:\\LOG\\"), "A:\\LOG\\TELFEE.TEL");
  EXPECT_EQ(telfee_path_for("A:/LOG/"), "A:/LOG/TELFEE.TEL");
  // No separator after a colon: "A:TELFEE.TEL" is relative to the current directory of drive A,
  // while "A:\TELFEE.TEL" would name its root.
  EXPECT_EQ(telfee_path_for("A:"), "A:TELFEE.TEL");
  EXPECT_EQ(telfee_path_for(""), "\\TELFEE.TEL");
  EXPECT_EQ(telfee_path_for(nullptr), "(none)");
}

// The environment is the host's UTF-8 and reaches the program as Shift-JIS;
// a value ending in a character whose second byte is 5Ch (ソ, 表) does not
// end in "\" and gets its separator.
TEST_F(CallLogPaths, FromTelfeeWithJapaneseNames) {
  // u8 literals keep the environment value in UTF-8 whatever encoding the plain literals are
  // compiled to; the cast is needed because char8_t does not convert to char.
  auto utf8 = [](const char8_t* s) { return reinterpret_cast<const char*>(s); };
  EXPECT_EQ(telfee_path_for(utf8(u8"A:\\ソ")), "A:\\ソ\\TELFEE.TEL");
  EXPECT_EQ(telfee_path_for(utf8(u8"A:\\表")), "A:\\表\\TELFEE.TEL");
  EXPECT_EQ(telfee_path_for(utf8(u8"A:\\あ")), "A:\\あ\\TELFEE.TEL");
  EXPECT_EQ(telfee_path_for(utf8(u8"A:\\ソ\\")), "A:\\ソ\\TELFEE.TEL");
  EXPECT_EQ(program_path_for("C:\\ソ\\表.EXE"), "C:\\ソ\\TELFEE.TEL");
  // The 5Ch inside 表 is no separator. A search by bytes would cut the name in the middle of the
  // character instead of finding no directory.
  EXPECT_EQ(program_path_for("表.EXE"), "TELFEE.TEL");
}

TEST_F(CallLogPaths, FromProgramPath) {
  EXPECT_EQ(program_path_for("C:\\TOOLS\\PROG.EXE"), "C:\\TOOLS\\TELFEE.TEL");
  EXPECT_EQ(program_path_for("PROG.EXE"), "TELFEE.TEL");
  EXPECT_EQ(program_path_for("B:PROG.EXE"), "B:TELFEE.TEL");
  EXPECT_EQ(program_path_for("../build/rukosa98p"), "../build/TELFEE.TEL");
  EXPECT_EQ(program_path_for(""), "TELFEE.TEL");
}

// 129 characters fit the 130-byte buffer; a longer path is not tried at all.
TEST_F(CallLogPaths, LongestPathThatFits) {
  // 118 characters, the separator and the 10 of TELFEE.TEL make 129, and the final NUL fills the
  // buffer. One more D leaves no room for it.
  const std::string dir118(118, 'D');
  EXPECT_EQ(telfee_path_for(dir118.c_str()), dir118 + "\\TELFEE.TEL");
  EXPECT_EQ(telfee_path_for((dir118 + "D").c_str()), "(none)");
  // Also 119 characters, but the last is already a separator and none is added, so the path still
  // fits.
  EXPECT_EQ(telfee_path_for((dir118 + "\\").c_str()), dir118 + "\\TELFEE.TEL");
  EXPECT_EQ(telfee_path_for(std::string(1000, 'D').c_str()), "(none)");

  const std::string dir119 = std::string(118, 'P') + "\\";
  EXPECT_EQ(program_path_for(dir119 + "PROG.EXE"), dir119 + "TELFEE.TEL");
  // The directory is now 120 characters; with the file name that makes 130 and leaves no room for
  // the NUL.
  EXPECT_EQ(program_path_for("P" + dir119 + "PROG.EXE"), "(none)");
  // The program's name may be long: only its directory counts.
  EXPECT_EQ(program_path_for("C:\\" + std::string(500, 'N')), "C:\\TELFEE.TEL");
}

// Each place holds a log whose first byte tells which it is.
class CallLogSearch : public ::testing::Test {
 protected:
  testing_support::TranscriptCapture transcript_capture_;  // what the program printed
  void SetUp() override {
    log_fixture::reset_program();
    ::unsetenv("TELFEE");
    // Saved before the change below, so that TearDown can go back; the relative paths in these
    // tests count from root_/cwd.
    old_cwd_ = fs::current_path();
    root_ = log_fixture::scratch_dir();
    for (const char* d : {"env", "cwd", "prog"}) fs::create_directories(root_ / d);
    fs::current_path(root_ / "cwd");
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    ::unsetenv("TELFEE");
  }

  void put_log(const char* dir, const char* name) {
    // Writes "e-log", "c-log" or "p-log" after the first letter of the directory.
    log_fixture::write_file(root_ / dir / name, std::string(1, dir[0]) + "-log");
  }
  // Which log was opened: 'e', 'c' or 'p'; '?' when the program ended.
  char search(const std::string& program_path) {
    const int status = testing_support::run_to_end([&] { open_call_log(program_path.c_str()); });
    // run_to_end gives -1 when the call came back without ending the program; any other value is
    // the status it ended with.
    if (status != -1) return '?';
    // '0' and '!' match no directory, so a missing stream or an unreadable log fails the
    // comparison instead of passing for a place.
    if (log_stream == nullptr) return '0';
    char first = '!';
    return pc98::libc::fread(&first, 1, 1, log_stream) == 1 ? first : '!';
  }
  // No such file is created: only the directory part of the path is used.
  std::string prog() const { return (root_ / "prog" / "RUKOSA98.EXE").string(); }

  fs::path old_cwd_, root_;
};

TEST_F(CallLogSearch, TelfeeFirst) {
  put_log("env", "TELFEE.TEL");
  put_log("cwd", "TELFEE.TEL");
  put_log("prog", "TELFEE.TEL");
  ::setenv("TELFEE", (root_ / "env").c_str(), 1);
  EXPECT_EQ(search(prog()), 'e');
  ::setenv("TELFEE", ((root_ / "env").string() + "/").c_str(), 1);
  EXPECT_EQ(search(prog()), 'e');
}

TEST_F(CallLogSearch, NamesMatchWhateverTheirCase) {
  // The log is stored in lower case while the program asks for TELFEE.TEL, so a case-sensitive
  // host must still find it.
  put_log("env", "telfee.tel");
  ::setenv("TELFEE", (root_ / "env").c_str(), 1);
  EXPECT_EQ(search(prog()), 'e');
}

TEST_F(CallLogSearch, CurrentDirectoryWhenTelfeeHasNoLog) {
  put_log("cwd", "TELFEE.TEL");
  // A log here too, so that 'c' shows the current directory comes before the program's and is not
  // merely the only one left.
  put_log("prog", "TELFEE.TEL");
  ::setenv("TELFEE", (root_ / "env").c_str(), 1);
  EXPECT_EQ(search(prog()), 'c');
  ::setenv("TELFEE", (root_ / "missing").c_str(), 1);
  EXPECT_EQ(search(prog()), 'c');
  ::unsetenv("TELFEE");
  EXPECT_EQ(search(prog()), 'c');
}

TEST_F(CallLogSearch, ProgramDirectoryLast) {
  put_log("prog", "TELFEE.TEL");
  ::setenv("TELFEE", (root_ / "env").c_str(), 1);
  EXPECT_EQ(search(prog()), 'p');
  EXPECT_EQ(search("../prog/RUKOSA98.EXE"), 'p');
  // The same place in DOS form: backslashes, and PROG for a directory created as prog.
  EXPECT_EQ(search("..\\PROG\\RUKOSA98.EXE"), 'p');
}

TEST_F(CallLogSearch, DrivesAndTheRootOfTheCurrentDrive) {
  put_log("env", "TELFEE.TEL");
  // Drive A now stands for the env directory, so the DOS paths below lead to a real file.
  pc98::map_drive('A', (root_ / "env").string());
  for (const char* value : {"A:", "A:\\", "a:\\"}) {
    ::setenv("TELFEE", value, 1);
    EXPECT_EQ(search(prog()), 'e') << value;
  }
  // An empty TELFEE names the root of the current drive.
  pc98::map_drive('C', (root_ / "env").string());
  ::setenv("TELFEE", "", 1);
  EXPECT_EQ(search("RUKOSA98.EXE"), 'e');
}

TEST_F(CallLogSearch, EmptyLogOpens) {
  log_fixture::write_file(root_ / "cwd" / "TELFEE.TEL", "");
  // Not done through search, which would answer '!' because there is no byte to read.
  const int status = testing_support::run_to_end([&] { open_call_log(prog().c_str()); });
  EXPECT_EQ(status, -1);
  EXPECT_NE(log_stream, nullptr);
}

TEST_F(CallLogSearch, NoLogAnywhereEndsTheProgram) {
  ::setenv("TELFEE", (root_ / "env").c_str(), 1);
  EXPECT_EQ(search(prog()), '?');
  EXPECT_EQ(testing_support::transcript(), "TELFEE.TELがありません！\n");
  // Run again because search turns every end into '?' and hides the status.
  const int status = testing_support::run_to_end([&] { open_call_log(prog().c_str()); });
  EXPECT_EQ(status, 1);
}

TEST_F(CallLogSearch, LogIsNeverWritten) {
  put_log("cwd", "TELFEE.TEL");
  ASSERT_EQ(search(prog()), 'c');
  pc98::libc::fputs("overwritten", log_stream);
  pc98::libc::fflush(log_stream);
  // Read back from the disk by another way than the program's own stream, whose buffer could hide
  // what the file really contains.
  std::ifstream in(root_ / "cwd" / "TELFEE.TEL", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "c-log");
}

}  // namespace
