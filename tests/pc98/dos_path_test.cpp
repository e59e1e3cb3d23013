// Tests of DOS paths on the host: separators, case, drives, ".." and names
// that do not exist yet.
#include "pc98/dos_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc98/machine.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Layout under the temporary directory:
//   Log/TELFEE.TEL   Log/sub/   rukosa.cfg   Data   DATA   表/F.TXT
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::machine_reset();
    fs::create_directories(dir_ / "Log" / "sub");
    touch("Log/TELFEE.TEL");
    touch("rukosa.cfg");
    touch("Data");
    touch("DATA");
    // On the host the name is UTF-8: 表, whose Shift-JIS second byte is 5Ch.
    fs::create_directory(dir_ / "\xE8\xA1\xA8");
    touch("\xE8\xA1\xA8/F.TXT");
    old_cwd_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    pc98::machine_reset();
  }
  void touch(const std::string& rel) { std::ofstream(dir_ / rel) << "x"; }

  test_support::ScratchDir scratch_{"dos_path_test"};
  const fs::path dir_ = scratch_.path();
  fs::path old_cwd_;
};

// The resolved path names the expected place: the same file when it exists,
// else the same directory and the same last name.
::testing::AssertionResult names_place(const std::optional<std::string>& got,
                                       const fs::path& want) {
  if (!got) return ::testing::AssertionFailure() << "nothing resolved, wanted " << want;
  const fs::path g = fs::absolute(*got);
  if (fs::exists(want)) {
    if (fs::exists(g) && fs::equivalent(g, want) && g.filename() == want.filename()) {
      return ::testing::AssertionSuccess();
    }
    if (fs::exists(g) && fs::equivalent(g, want) && fs::is_directory(want)) {
      return ::testing::AssertionSuccess();
    }
  } else if (g.filename() == want.filename() && fs::exists(g.parent_path()) &&
             fs::equivalent(g.parent_path(), want.parent_path())) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "resolved " << *got << ", wanted " << want;
}

TEST_F(DosPathTest, MappedDriveTable) {
  pc98::map_drive('a', dir_.string());  // either case maps
  struct Case {
    const char* dos;
    fs::path want;  // relative to the temporary directory
  };
  const Case cases[] = {
      {"A:\\LOG\\TELFEE.TEL", "Log/TELFEE.TEL"},
      {"A:/log/telfee.tel", "Log/TELFEE.TEL"},
      {"a:\\Log/Telfee.Tel", "Log/TELFEE.TEL"},
      {"A:\\\\LOG\\\\TELFEE.TEL", "Log/TELFEE.TEL"},    // doubled separators
      {"A:\\LOG\\.\\SUB\\..\\TELFEE.TEL", "Log/TELFEE.TEL"},
      {"A:\\..\\RUKOSA.CFG", "rukosa.cfg"},             // ".." stops at the root
      {"A:LOG\\TELFEE.TEL", "Log/TELFEE.TEL"},          // relative to A:'s directory
      {"A:RUKOSA.CFG", "rukosa.cfg"},
      {"A:\\LOG\\", "Log"},
      {"A:\\LOG\\SUB", "Log/sub"},
      {"A:", "."},
      {"A:\\", "."},
      {"A:\\LOG\\New.Dat", "Log/New.Dat"},              // not there: spelling kept
      {"A:\\LOG\\SUB\\rukosa.dat", "Log/sub/rukosa.dat"},
      {"A:\\Data", "Data"},                             // exact spelling preferred
      {"A:\\DATA", "DATA"},
      {"A:\\\x95\x5C\\f.txt", "\xE8\xA1\xA8/F.TXT"},    // 5Ch inside a two-byte name
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(names_place(pc98::resolve_dos_path(c.dos), dir_ / c.want)) << c.dos;
  }
}

TEST_F(DosPathTest, WhatResolvesToNothing) {
  pc98::map_drive('A', dir_.string());
  const char* cases[] = {
      "A:\\NOPE\\X.DAT",          // missing directory on the way
      "A:\\NOPE\\SUB\\X.DAT",
      "A:\\RUKOSA.CFG\\X.DAT",    // a file is no directory
      "A:\\RUKOSA.CFG\\",
      "B:\\X.DAT",                // unmapped drive
      "Z:X.DAT",
      "",
  };
  for (const char* c : cases) {
    EXPECT_FALSE(pc98::resolve_dos_path(c).has_value()) << c;
  }
  pc98::clear_drive_map();
  EXPECT_FALSE(pc98::resolve_dos_path("A:\\RUKOSA.CFG").has_value());
}

TEST_F(DosPathTest, CurrentDriveIsTheHostRootUnlessMapped) {
  // Without a drive, an absolute path starts at C:'s root, the host root.
  std::string dos;
  for (char c : dir_.string()) dos.push_back(c == '/' ? '\\' : c);
  EXPECT_TRUE(names_place(pc98::resolve_dos_path(dos + "\\LOG\\TELFEE.TEL"),
                          dir_ / "Log/TELFEE.TEL"));
  EXPECT_TRUE(names_place(pc98::resolve_dos_path("C:" + dos + "\\log\\telfee.tel"),
                          dir_ / "Log/TELFEE.TEL"));
  EXPECT_TRUE(names_place(pc98::resolve_dos_path(dir_.string() + "/Log/TELFEE.TEL"),
                          dir_ / "Log/TELFEE.TEL"));

  pc98::map_drive('C', (dir_ / "Log").string());
  EXPECT_TRUE(names_place(pc98::resolve_dos_path("\\TELFEE.TEL"), dir_ / "Log/TELFEE.TEL"));
  EXPECT_TRUE(names_place(pc98::resolve_dos_path("C:\\SUB"), dir_ / "Log/sub"));
}

TEST_F(DosPathTest, RelativePathsStartAtTheHostCurrentDirectory) {
  fs::current_path(dir_ / "Log");
  EXPECT_TRUE(names_place(pc98::resolve_dos_path("TELFEE.TEL"), dir_ / "Log/TELFEE.TEL"));
  EXPECT_TRUE(names_place(pc98::resolve_dos_path("telfee.tel"), dir_ / "Log/TELFEE.TEL"));
  EXPECT_TRUE(names_place(pc98::resolve_dos_path(".\\SUB\\X.DAT"), dir_ / "Log/sub/X.DAT"));
  EXPECT_TRUE(names_place(pc98::resolve_dos_path("..\\RUKOSA.CFG"), dir_ / "rukosa.cfg"));
  EXPECT_TRUE(names_place(pc98::resolve_dos_path("SUB\\..\\..\\DATA"), dir_ / "DATA"));
  EXPECT_TRUE(names_place(pc98::resolve_dos_path("rukosa.dat"), dir_ / "Log/rukosa.dat"));
  EXPECT_FALSE(pc98::resolve_dos_path("NOPE\\rukosa.dat").has_value());
}

TEST_F(DosPathTest, MappedFileStandsInForOneDosPath) {
  const std::string stand_in = (dir_ / "Data").string();
  pc98::map_file("A:\\LOG\\TELFEE.TEL", stand_in);
  struct Case {
    const char* dos;
    bool mapped;
  };
  const Case cases[] = {
      {"A:\\LOG\\TELFEE.TEL", true},
      {"a:/log/telfee.tel", true},        // either separator, any case
      {"A:\\LOG\\\\TELFEE.TEL", true},    // a doubled separator is one
      {"A:\\LOG\\TELFEE.TE", false},
      {"A:\\TELFEE.TEL", false},
      {"B:\\LOG\\TELFEE.TEL", false},
      {"LOG\\TELFEE.TEL", false},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> got = pc98::resolve_dos_path(c.dos);
    EXPECT_EQ(got.has_value() && *got == stand_in, c.mapped) << c.dos;
  }
  pc98::machine_reset();
  EXPECT_FALSE(pc98::resolve_dos_path("A:\\LOG\\TELFEE.TEL").has_value());
}

}  // namespace
