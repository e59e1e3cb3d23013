// Tests of reading large read-only files: field reads at every page edge,
// text-mode CR dropping there, and a file that grows or is truncated by
// another stream while it is open for reading.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc98/libc.h"
#include "pc98/libc_host.h"
#include "pc98/dos_path.h"
#include "pc98/machine.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;
namespace libc = pc98::libc;

namespace {

// The byte at offset k of the test file: letters only, no CR.
char byte_at(size_t k) { return static_cast<char>('A' + (k * 7 + k / 251) % 26); }

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t k = 0; k < n; ++k) s[k] = byte_at(k);
  return s;
}

class LibcLargeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::machine_reset();
    pc98::map_drive('A', dir_.string());
  }
  void TearDown() override {
    pc98::machine_reset();
  }
  void write_host(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // width bytes from offset, as the stream gives them.
  static std::string read_at(libc::FILE* f, long offset, size_t width) {
    char text[16] = {};
    EXPECT_EQ(libc::fseek(f, offset, SEEK_SET), 0);
    const size_t got = libc::fread(text, 1, width, f);
    return std::string(text, got);
  }

  test_support::ScratchDir scratch_{"crt_large"};
  const fs::path dir_ = scratch_.path();
};

constexpr size_t kLarge = 3 * 1024 * 1024 + 123;  // several MiB, not a whole page

TEST_F(LibcLargeFileTest, ReadsAtEveryPageEdgeForwardAndBack) {
  const std::string bytes = pattern(kLarge);
  write_host("BIG.TEL", bytes);
  libc::FILE* f = libc::fopen("A:\\BIG.TEL", "r");
  ASSERT_NE(f, nullptr);
  auto check_around = [&](size_t edge) {
    for (size_t off = edge >= 9 ? edge - 9 : 0; off < edge + 9 && off < kLarge; ++off) {
      for (size_t width : {1u, 2u, 4u, 8u, 12u}) {
        const size_t want = std::min(width, kLarge - off);
        ASSERT_EQ(read_at(f, static_cast<long>(off), width), bytes.substr(off, want))
            << "offset " << off << " width " << width;
      }
    }
  };
  for (size_t edge = 0; edge <= kLarge; edge += 4096) check_around(edge);
  for (size_t edge = kLarge - kLarge % 4096; edge >= 4096 * 5; edge -= 4096 * 5) check_around(edge);
  check_around(kLarge);
  EXPECT_FALSE(libc::ferror(f));

  // Past the end: nothing, and the end of file.
  EXPECT_EQ(read_at(f, static_cast<long>(kLarge), 4), "");
  EXPECT_TRUE(libc::feof(f));

  // One read of everything gives the file back.
  std::string all(kLarge + 10, '\0');
  ASSERT_EQ(libc::fseek(f, 0, SEEK_SET), 0);
  EXPECT_EQ(libc::fread(all.data(), 1, all.size(), f), kLarge);
  all.resize(kLarge);
  EXPECT_EQ(all, bytes);
  EXPECT_EQ(libc::fclose(f), 0);
}

// A read of a record's span (17 to 32 bytes, the size the stream copies in
// registers) and the sizes beside it, at every offset around the edges of
// what the stream holds at once and around the CRs that end records, in
// text mode and binary: the bytes and the position a reading of the file
// byte by byte gives (in text mode CR dropped and the next byte taken).
TEST_F(LibcLargeFileTest, ReadsOfARecordsSpanAtEveryEdge) {
  std::string bytes = pattern(700000);
  for (size_t at = 54; at < bytes.size(); at += 56) bytes[at] = '\r';
  write_host("SPAN.TEL", bytes);
  struct Read {
    std::string kept;
    size_t end;  // the raw offset after it
  };
  const auto model = [&](bool text, size_t off, size_t width) {
    Read r{"", off};
    while (r.end < bytes.size() && r.kept.size() < width) {
      const char c = bytes[r.end++];
      if (!text || c != '\r') r.kept.push_back(c);
    }
    return r;
  };
  for (const char* mode : {"r", "rb"}) {
    SCOPED_TRACE(mode);
    const bool text = mode[1] == '\0';
    libc::FILE* f = libc::fopen("A:\\SPAN.TEL", mode);
    ASSERT_NE(f, nullptr);
    std::vector<size_t> offsets;
    for (size_t edge = 0; edge <= bytes.size() + 64; edge += 4096)
      for (size_t off = edge >= 40 ? edge - 40 : 0; off < edge + 40; ++off) offsets.push_back(off);
    for (size_t k = offsets.size(); k-- > 0;) offsets.push_back(offsets[k]);  // and back again
    for (size_t off : offsets) {
      for (size_t width : {16u, 17u, 24u, 29u, 32u, 33u}) {
        const Read want = model(text, off, width);
        char got[40];
        ASSERT_EQ(libc::fseek(f, static_cast<long>(off), SEEK_SET), 0);
        const size_t n = libc::fread(got, 1, width, f);
        ASSERT_EQ(std::string(got, n), want.kept) << "offset " << off << " width " << width;
        ASSERT_EQ(libc::ftell(f), static_cast<long>(want.end)) << "offset " << off << " width " << width;
        ASSERT_EQ(libc::feof(f) != 0, want.kept.size() < width) << "offset " << off << " width " << width;
      }
    }
    EXPECT_FALSE(libc::ferror(f));
    EXPECT_EQ(libc::fclose(f), 0);
  }
}

TEST_F(LibcLargeFileTest, TextModeDropsCrAtAPageEdge) {
  std::string bytes = pattern(kLarge);
  // Line ends across a page edge and at the start of a page.
  for (size_t at : {size_t{4095}, size_t{8192}, size_t{2 * 1024 * 1024 - 1}}) {
    bytes[at] = '\r';
    bytes[at + 1] = '\n';
  }
  write_host("CR.TXT", bytes);
  libc::FILE* f = libc::fopen("A:\\CR.TXT", "r");
  ASSERT_NE(f, nullptr);
  // Four bytes from two before the CR: the CR is dropped and one more byte
  // taken after the LF.
  for (size_t at : {size_t{4095}, size_t{8192}, size_t{2 * 1024 * 1024 - 1}}) {
    std::string want = bytes.substr(at - 2, 2) + "\n" + bytes.substr(at + 2, 1);
    EXPECT_EQ(read_at(f, static_cast<long>(at - 2), 4), want) << at;
    EXPECT_EQ(libc::ftell(f), static_cast<long>(at + 3)) << at;
  }
  // Every short read that meets a CR, of every width, from every place
  // before it: the CRs are dropped and as many bytes after them taken.
  for (size_t at : {size_t{4095}, size_t{8192}, size_t{2 * 1024 * 1024 - 1}}) {
    for (size_t off = at - 8; off <= at; ++off) {
      for (size_t width = 1; width <= 8; ++width) {
        std::string want;
        for (size_t k = off; want.size() < width; ++k)
          if (bytes[k] != '\r') want += bytes[k];
        EXPECT_EQ(read_at(f, static_cast<long>(off), width), want) << off << " width " << width;
      }
    }
  }
  // A line read across the page edge.
  ASSERT_EQ(libc::fseek(f, 4090, SEEK_SET), 0);
  char line[32];
  ASSERT_NE(libc::fgets(line, sizeof line, f), nullptr);
  EXPECT_EQ(std::string(line), bytes.substr(4090, 5) + "\n");
  // The binary view keeps the CR.
  libc::FILE* b = libc::fopen("A:\\CR.TXT", "rb");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(read_at(b, 4095, 2), "\r\n");
}

TEST_F(LibcLargeFileTest, BytesAppendedByAnotherStreamAreRead) {
  const std::string bytes = pattern(200000);
  write_host("GROW.TEL", bytes);
  libc::FILE* r = libc::fopen("A:\\GROW.TEL", "rb");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(read_at(r, 199996, 8), bytes.substr(199996));
  libc::FILE* a = libc::fopen("A:\\GROW.TEL", "ab");
  ASSERT_NE(a, nullptr);
  libc::fputs("tail end", a);
  ASSERT_EQ(libc::fflush(a), 0);
  EXPECT_EQ(read_at(r, 199996, 8), bytes.substr(199996) + "tail");
  EXPECT_EQ(read_at(r, 200004, 8), " end");
  EXPECT_EQ(read_at(r, 10, 4), bytes.substr(10, 4));
}

// The end-of-file mark stays through reads without a seek, even of bytes
// that came after it; a seek clears it, also a seek to bytes the stream
// holds already.
TEST_F(LibcLargeFileTest, EndOfFileStaysUntilASeek) {
  const std::string bytes = pattern(200000);
  write_host("MARK.TEL", bytes);
  libc::FILE* r = libc::fopen("A:\\MARK.TEL", "rb");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(read_at(r, 199998, 4), bytes.substr(199998));
  EXPECT_TRUE(libc::feof(r));
  libc::FILE* a = libc::fopen("A:\\MARK.TEL", "ab");
  ASSERT_NE(a, nullptr);
  libc::fputs("tail end", a);
  ASSERT_EQ(libc::fflush(a), 0);
  char got[8] = {};
  EXPECT_EQ(libc::fread(got, 1, 4, r), 4u);  // the bytes appended, read on
  EXPECT_EQ(std::string(got, 4), "tail");
  EXPECT_TRUE(libc::feof(r));
  for (long offset : {199990L, 200002L, 10L}) {
    EXPECT_EQ(libc::fseek(r, offset, SEEK_SET), 0);
    EXPECT_FALSE(libc::feof(r)) << offset;
    char two[2];
    EXPECT_EQ(libc::fread(two, 1, 2, r), 2u) << offset;
    EXPECT_FALSE(libc::feof(r)) << offset;
    EXPECT_TRUE(libc::fseek(r, 200007, SEEK_SET) == 0);  // past "tail end"'s last byte
    EXPECT_EQ(libc::fread(got, 1, 4, r), 1u);
    EXPECT_TRUE(libc::feof(r)) << offset;
  }
}

TEST_F(LibcLargeFileTest, FileTruncatedByAnotherStreamReadsWhatIsLeft) {
  const std::string bytes = pattern(kLarge);
  write_host("CUT.TEL", bytes);
  libc::FILE* r = libc::fopen("A:\\CUT.TEL", "r");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(read_at(r, 1000000, 4), bytes.substr(1000000, 4));
  EXPECT_EQ(read_at(r, 30, 4), bytes.substr(30, 4));
  // The same file opened for writing under another spelling: cut to nothing,
  // then two bytes.
  libc::FILE* w = libc::fopen("A:\\cut.tel", "wb");
  ASSERT_NE(w, nullptr);
  libc::fputs("xy", w);
  ASSERT_EQ(libc::fclose(w), 0);
  EXPECT_EQ(read_at(r, 0, 4), "xy");
  EXPECT_EQ(read_at(r, 30, 4), "");
  EXPECT_TRUE(libc::feof(r));
  EXPECT_EQ(read_at(r, 1000000, 4), "");
  EXPECT_FALSE(libc::ferror(r));
}

}  // namespace

// The host is shown what the stream read of the first file opened for
// reading, each stretch once the program is done with it, and nothing of
// any later file.
class ShownStretches : public libc::FirstReadWatch {
 public:
  void bytes_read(int64_t offset, const char* bytes, size_t n) override {
    stretches.push_back({offset, std::string(bytes, n)});
  }
  struct Stretch {
    int64_t offset;
    std::string bytes;
  };
  std::vector<Stretch> stretches;
};

TEST_F(LibcLargeFileTest, TheFirstFileReadIsShownAsReadOnceThroughAndNoOtherFile) {
  const std::string bytes = pattern(kLarge);
  write_host("BIG.TEL", bytes);
  write_host("OTHER.TEL", pattern(1000));
  ShownStretches shown;
  libc::watch_first_file_read(&shown);
  libc::FILE* f = libc::fopen("A:\\BIG.TEL", "rb");
  ASSERT_NE(f, nullptr);
  for (size_t at = 0; at + 29 < kLarge; at += 56) read_at(f, static_cast<long>(at), 16);
  const size_t shown_before_close = shown.stretches.size();
  EXPECT_GT(shown_before_close, 10u);  // a stretch shown as the next is read
  libc::fclose(f);
  EXPECT_EQ(shown.stretches.size(), shown_before_close + 1);  // the last one at the close
  libc::FILE* other = libc::fopen("A:\\OTHER.TEL", "rb");
  ASSERT_NE(other, nullptr);
  read_at(other, 0, 16);
  libc::fclose(other);
  libc::watch_first_file_read(nullptr);

  // Every byte of the file is in some stretch, each stretch as the file
  // holds it there, and in order with no gap.
  int64_t covered = 0;
  for (const auto& s : shown.stretches) {
    EXPECT_LE(s.offset, covered);
    EXPECT_EQ(s.bytes, bytes.substr(static_cast<size_t>(s.offset), s.bytes.size()));
    covered = std::max<int64_t>(covered, s.offset + static_cast<int64_t>(s.bytes.size()));
  }
  EXPECT_EQ(covered, static_cast<int64_t>(kLarge));
}
