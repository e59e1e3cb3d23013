// A numbered file of the host's own (a screenshot) is written as a new file
// under a free name, and never over anything already there.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "pc98/host_file.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using pc98::host_file::NewFile;

// A file that cannot be opened reads as an empty string, so a check against "mine" or "theirs"
// fails on a missing file too.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next step looks at it.
void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Lists the entries themselves without following links, so a link to nowhere still counts as a
// name.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// One case: plant sets up the directory, want is the result expected of write_new, and names_after
// is the full listing afterwards, so a stray extra file fails the case as well.
struct Plant {
  const char* name;
  std::function<void(const fs::path& dir)> plant;  // what is at dir/shot.png before
  NewFile want;
  std::set<std::string> names_after;
  std::function<void(const fs::path& dir)> check;  // what must be as it was
};

// The planted bytes differ from the "mine" the test writes, so an overwrite shows. In AFifo nobody
// reads the pipe, so a plain blocking open for writing would hang there. Its ASSERT_EQ leaves only
// the lambda, not the test.
const Plant kPlants[] = {
    {"Nothing", [](const fs::path&) {}, NewFile::kWritten, {"shot.png"},
     [](const fs::path& d) { EXPECT_EQ(read_file(d / "shot.png"), "mine"); }},
    {"AFile", [](const fs::path& d) { write_file(d / "shot.png", "theirs"); }, NewFile::kNameTaken,
     {"shot.png"}, [](const fs::path& d) { EXPECT_EQ(read_file(d / "shot.png"), "theirs"); }},
    {"ALinkToNowhere", [](const fs::path& d) { fs::create_symlink(d / "target", d / "shot.png"); },
     NewFile::kNameTaken, {"shot.png"},
     [](const fs::path& d) {
       EXPECT_TRUE(fs::is_symlink(d / "shot.png"));
       // Creating the file through the link would have made the target appear.
       EXPECT_FALSE(fs::exists(d / "target"));
     }},
    {"ALinkToAFile",
     [](const fs::path& d) {
       write_file(d / "target", "theirs");
       fs::create_symlink(d / "target", d / "shot.png");
     },
     NewFile::kNameTaken, {"shot.png", "target"},
     [](const fs::path& d) {
       // Both are checked because replacing the name would lose the link but spare the target,
       // while writing through it would do the reverse.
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
  p.plant(dir);
  EXPECT_EQ(pc98::host_file::write_new((dir / "shot.png").string(), "mine"), p.want);
  p.check(dir);
  EXPECT_EQ(names_in(dir), p.names_after);  // nothing of ours left under another name
  pc98::host_file::release_all();
}

// The name becomes the test's suffix, as in Plants/NewFileName.IsWrittenOnlyWhereNothingIs/AFile,
// so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Plants, NewFileName, ::testing::ValuesIn(kPlants),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
