// The host's own files: a numbered one (a screenshot) is written as a new
// file under a free name, and never over anything already there; a dump
// replaces what has its name whole, never through a link or into a FIFO.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "host/own_file.h"
#include "pc98/host_file.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using host::NewFile;

// A file that cannot be opened reads as an empty string, so a check against "mine" or "theirs"
// fails for a missing file too. Links are followed, and a FIFO without a writer would block the
// open.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the call under test runs.
void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Entries go by their own names and are not followed, so a link to nowhere counts too. A set
// compares equal whatever order the directory gives.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

struct Plant {
  const char* name;
  std::function<void(const fs::path& dir)> plant;  // what is at dir/shot.png before
  NewFile want;
  std::set<std::string> names_after;
  std::function<void(const fs::path& dir)> check;  // what must be as it was
};

// Only the empty directory expects kWritten; a file, either kind of link, a directory and a FIFO
// each take the name. The row names become test names, so they must be unique and hold only
// letters, digits or underscores.
const Plant kPlants[] = {
    {"Nothing", [](const fs::path&) {}, NewFile::kWritten, {"shot.png"},
     [](const fs::path& d) { EXPECT_EQ(read_file(d / "shot.png"), "mine"); }},
    {"AFile", [](const fs::path& d) { write_file(d / "shot.png", "theirs"); }, NewFile::kNameTaken,
     {"shot.png"}, [](const fs::path& d) { EXPECT_EQ(read_file(d / "shot.png"), "theirs"); }},
    {"ALinkToNowhere", [](const fs::path& d) { fs::create_symlink(d / "target", d / "shot.png"); },
     NewFile::kNameTaken, {"shot.png"},
     [](const fs::path& d) {
       EXPECT_TRUE(fs::is_symlink(d / "shot.png"));
       // exists follows paths where is_symlink does not: a create that went through the link would
       // have made target.
       EXPECT_FALSE(fs::exists(d / "target"));
     }},
    {"ALinkToAFile",
     [](const fs::path& d) {
       write_file(d / "target", "theirs");
       fs::create_symlink(d / "target", d / "shot.png");
     },
     NewFile::kNameTaken, {"shot.png", "target"},
     [](const fs::path& d) {
       EXPECT_TRUE(fs::is_symlink(d / "shot.png"));
       EXPECT_EQ(read_file(d / "target"), "theirs");
     }},
    {"ADirectory", [](const fs::path& d) { fs::create_directory(d / "shot.png"); },
     NewFile::kNameTaken, {"shot.png"},
     [](const fs::path& d) { EXPECT_TRUE(fs::is_empty(d / "shot.png")); }},
    {"AFifo", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "shot.png").c_str(), 0600), 0); },
     NewFile::kNameTaken, {"shot.png"},
     [](const fs::path& d) { EXPECT_TRUE(fs::is_fifo(d / "shot.png")); }},
};

class NewFileName : public ::testing::TestWithParam<Plant> {};

TEST_P(NewFileName, IsWrittenOnlyWhereNothingIs) {
  const Plant& p = GetParam();
  test_support::ScratchDir scratch("rk98n");
  const fs::path dir = scratch.path();
  // An ASSERT that fails inside plant returns from the lambda alone, so the test still goes on to
  // the write and its checks.
  p.plant(dir);
  EXPECT_EQ(host::write_new((dir / "shot.png").string(), "mine"), p.want);
  p.check(dir);
  EXPECT_EQ(names_in(dir), p.names_after);  // nothing of ours left under another name
  pc98::host_file::release_all();
}

INSTANTIATE_TEST_SUITE_P(Plants, NewFileName, ::testing::ValuesIn(kPlants),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether another writer could take dir's lock now (a lock of this process
// on another open of the directory is refused as another's would be).
bool directory_free(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // LOCK_NB makes a held lock an immediate failure, where a plain LOCK_EX would wait and hang the
  // test. Closing fd, the only descriptor of this open, drops the lock taken here.
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

struct Replaced {
  const char* name;
  std::function<void(const fs::path& dir)> plant;  // what is at dir/dump.txt before
  bool written;
  std::set<std::string> names_after;
  std::function<void(const fs::path& dir)> check;
};

// A taken name is no refusal here: only the directory row expects false. In AFile the new bytes
// are shorter than the old, so a write over them without truncation would leave a tail and fail
// the check.
const Replaced kReplaced[] = {
    {"Nothing", [](const fs::path&) {}, true, {"dump.txt"},
     [](const fs::path& d) { EXPECT_EQ(read_file(d / "dump.txt"), "mine"); }},
    {"AFile", [](const fs::path& d) { write_file(d / "dump.txt", "an older and longer dump"); },
     true, {"dump.txt"}, [](const fs::path& d) { EXPECT_EQ(read_file(d / "dump.txt"), "mine"); }},
    {"ALinkToAFile",
     [](const fs::path& d) {
       write_file(d / "target", "theirs");
       fs::create_symlink(d / "target", d / "dump.txt");
     },
     true, {"dump.txt", "target"},
     [](const fs::path& d) {
       // Reading "mine" would also succeed through a link still in place, so the link must be gone
       // and the target must keep its old bytes.
       EXPECT_FALSE(fs::is_symlink(d / "dump.txt"));
       EXPECT_EQ(read_file(d / "dump.txt"), "mine");
       EXPECT_EQ(read_file(d / "target"), "theirs");
     }},
    {"AFifo", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "dump.txt").c_str(), 0600), 0); },
     true, {"dump.txt"},
     [](const fs::path& d) { EXPECT_EQ(read_file(d / "dump.txt"), "mine"); }},
    {"ADirectory", [](const fs::path& d) { fs::create_directory(d / "dump.txt"); }, false,
     {"dump.txt"}, [](const fs::path& d) { EXPECT_TRUE(fs::is_empty(d / "dump.txt")); }},
};

class WholeFile : public ::testing::TestWithParam<Replaced> {};

TEST_P(WholeFile, ReplacesTheNameWholeAndGivesTheDirectoryBack) {
  const Replaced& p = GetParam();
  const test_support::ScratchDir scratch("rk98w");
  const fs::path dir = scratch.path();
  p.plant(dir);
  EXPECT_EQ(host::write_whole((dir / "dump.txt").string(), "mine"), p.written);
  p.check(dir);
  EXPECT_EQ(names_in(dir), p.names_after);  // no new file left beside it
  EXPECT_TRUE(directory_free(dir));         // nobody renames a dump later
}

INSTANTIATE_TEST_SUITE_P(Plants, WholeFile, ::testing::ValuesIn(kReplaced),
                         [](const auto& info) { return std::string(info.param.name); });

// TEST does not use the WholeFile class above: this runs once under the plain suite name, while
// the table's tests are registered under Plants/WholeFile.
TEST(WholeFile, IntoADirectoryThatIsNotThereFails) {
  EXPECT_FALSE(host::write_whole("/nonexistent-dir/dump.txt", "mine"));
}

}  // namespace
