// The C runtime's streams read their files through the reader the host
// attached (the page's build reads the chosen files so), and through pread
// when none is.
#include "pc98/file_reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc98/dos_path.h"
#include "pc98/libc.h"
#include "pc98/machine.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;
namespace libc = pc98::libc;

namespace {

// A reader as slow as a page: a few bytes a call, through pread; or one that
// fails with an errno, once or always.
class TestReader : public pc98::FileReader {
 public:
  ssize_t read_at(int fd, void* buffer, size_t n, off_t at) override {
    ++calls;
    if (fail_with != 0) {
      const int e = fail_with;
      if (fail_once) fail_with = 0;
      errno = e;
      return -1;
    }
    offsets.push_back(at);
    return ::pread(fd, buffer, n < kMostAtOnce ? n : kMostAtOnce, at);
  }
  static constexpr size_t kMostAtOnce = 7;
  int calls = 0;
  int fail_with = 0;
  bool fail_once = false;
  std::vector<off_t> offsets;
};

class FileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::machine_reset();
    dir_ = scratch_.path();
    pc98::map_drive('A', dir_.string());
    pc98::attach_file_reader(&reader_);
  }
  void TearDown() override {
    pc98::attach_file_reader(nullptr);
    pc98::machine_reset();
  }
  void write_host(const std::string& name, const std::string& bytes) const {
    std::ofstream((dir_ / name).string(), std::ios::binary) << bytes;
  }
  // The bytes at offset..offset+n of the stream, as fseek and fread give them.
  static std::string read_at(libc::FILE* f, long offset, size_t n) {
    std::string s(n, '\0');
    if (libc::fseek(f, offset, 0) != 0) return "seek failed";
    s.resize(libc::fread(s.data(), 1, n, f));
    return s;
  }

  TestReader reader_;
  test_support::ScratchDir scratch_{"rk98r"};
  fs::path dir_;
};

TEST_F(FileReaderTest, TheStreamsReadThroughTheReaderAtTheRightPlaces) {
  // Past one window of the stream (128 KiB), so that a far record is read again.
  std::string bytes;
  for (int i = 0; bytes.size() < 300000; ++i) bytes += std::to_string(i) + ",";
  write_host("LOG.BIN", bytes);
  libc::FILE* f = libc::fopen("A:\\LOG.BIN", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_at(f, 0, 10), bytes.substr(0, 10));
  EXPECT_EQ(read_at(f, 200000, 12), bytes.substr(200000, 12));
  EXPECT_EQ(read_at(f, 299990, 20), bytes.substr(299990));  // to the end, and no further
  EXPECT_EQ(read_at(f, 5, 3), bytes.substr(5, 3));
  EXPECT_GT(reader_.calls, 3);
  bool far = false;
  for (off_t at : reader_.offsets) far = far || at > 200000;
  EXPECT_TRUE(far);
  libc::fclose(f);
}

TEST_F(FileReaderTest, AFailedReadIsTheStreamsErrorAndAnInterruptedOneIsAskedAgain) {
  write_host("A.TXT", "first line\r\nsecond\r\n");
  libc::FILE* f = libc::fopen("A:\\A.TXT", "r");
  ASSERT_NE(f, nullptr);
  reader_.fail_with = EINTR;
  reader_.fail_once = true;
  char line[32];
  ASSERT_NE(libc::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "first line\n");
  libc::fclose(f);

  f = libc::fopen("A:\\A.TXT", "r");
  ASSERT_NE(f, nullptr);
  reader_.fail_with = EIO;
  reader_.fail_once = false;
  EXPECT_EQ(libc::fgets(line, sizeof line, f), nullptr);
  EXPECT_NE(libc::ferror(f), 0);
  libc::fclose(f);
}

TEST_F(FileReaderTest, StaysAttachedAcrossAResetAndPreadReadsWithoutIt) {
  write_host("B.TXT", "bytes");
  pc98::machine_reset();
  pc98::map_drive('A', dir_.string());
  EXPECT_EQ(pc98::file_reader(), &reader_);
  libc::FILE* f = libc::fopen("A:\\B.TXT", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_at(f, 0, 5), "bytes");
  EXPECT_GT(reader_.calls, 0);
  libc::fclose(f);

  pc98::attach_file_reader(nullptr);
  const int before = reader_.calls;
  f = libc::fopen("A:\\B.TXT", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_at(f, 1, 3), "yte");
  EXPECT_EQ(reader_.calls, before);
  libc::fclose(f);
}

}  // namespace
