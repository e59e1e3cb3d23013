// Image drives in the machine's drive map: the C runtime opens files on a
// disk image's volume read only, as it opens host files, and never writes.
#include "pc98/disk_drive.h"

#include <gtest/gtest.h>

#include "pc98/disk_volume.h"
#include "pc98/dos_path.h"
#include "pc98/libc.h"
#include "pc98/libc_host.h"
#include "pc98/machine.h"
#include "tests/support/disk_images.h"

namespace {

namespace libc = pc98::libc;
using namespace test_disk;

const std::string kExamples = std::string(TEST_SOURCE_DIR) + "/../../examples";

class ImageDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!mtools_installed()) GTEST_FAIL() << "these tests make their images with mtools (Debian: mtools)";
    pc98::machine_reset();
    // Made with mtools once and kept for every test in the process. Each SetUp wraps the same
    // bytes in an FDI file written anew, so a change to the file in one test cannot reach the
    // next.
    static const std::string volume = make_volume(
        {1024, 1232, 0}, {{"NIFTY", ""}, {"NIFTY/TELFEE.TEL", kExamples + "/TELFEE.TEL"}});
    image_path_ = scratch() / "drive.fdi";
    image_ = fdi(volume, 1024, 8, 2);
    write_file(image_path_, image_);
    std::string why;
    auto bytes = pc98::disk::image_file(image_path_.string(), why);
    ASSERT_TRUE(bytes) << why;
    auto v = std::make_shared<pc98::disk::Volume>();
    // A Problem tests true when it holds a fault, so ASSERT_FALSE means the volume opened. The
    // volume is filled while still non-const, then shared as const with the drive map.
    ASSERT_FALSE(pc98::disk::open_volume(bytes, 0, *v));
    volume_ = v;
    pc98::map_image_drive('A', volume_);
  }
  void TearDown() override { pc98::machine_reset(); }

  // Reads in pieces of up to 1000 bytes until fread returns 0. A failed open gives "(none)", not
  // an empty string, so that it cannot pass for an empty file.
  std::string read_all(const char* dos_path, const char* mode) {
    libc::FILE* f = libc::fopen(dos_path, mode);
    if (f == nullptr) return "(none)";
    std::string bytes;
    char buffer[1000];
    for (size_t n; (n = libc::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    libc::fclose(f);
    return bytes;
  }

  std::filesystem::path image_path_;
  std::string image_;
  std::shared_ptr<const pc98::disk::Volume> volume_;
};

TEST_F(ImageDrive, FilesOpenByDosPathsInAnyCase) {
  const std::string log = read_file(kExamples + "/TELFEE.TEL");
  EXPECT_EQ(read_all("A:\\NIFTY\\TELFEE.TEL", "rb"), log);
  EXPECT_EQ(read_all("a:/nifty/telfee.tel", "rb"), log);
  std::string text = log;
  // Text mode must drop the carriage returns, while "rb" above must give the bytes unchanged.
  std::erase(text, '\r');
  EXPECT_EQ(read_all("A:\\NIFTY\\TELFEE.TEL", "r"), text);
  // Records at computed offsets, as the program reads them.
  libc::FILE* f = libc::fopen("A:\\NIFTY\\TELFEE.TEL", "r");
  ASSERT_NE(f, nullptr);
  char fee[5] = {};
  // 56 * 700 + 30 is byte 39230. The file is open in text mode, yet offsets count the file's own
  // bytes, carriage returns included; hence the comparison with log and not with text.
  ASSERT_EQ(libc::fseek(f, 56 * 700 + 30, 0), 0);
  ASSERT_EQ(libc::fread(fee, 1, 4, f), 4u);
  EXPECT_EQ(std::string(fee), log.substr(56 * 700 + 30, 4));
  ASSERT_EQ(libc::fseek(f, 0, 2), 0);
  EXPECT_EQ(libc::ftell(f), static_cast<long>(log.size()));
  EXPECT_EQ(libc::fclose(f), 0);
}

TEST_F(ImageDrive, MissingFilesAndDirectoriesOpenNothing) {
  EXPECT_EQ(libc::fopen("A:\\NIFTY\\NONE.TEL", "r"), nullptr);
  EXPECT_EQ(libc::fopen("A:\\NIFTY", "r"), nullptr);
  EXPECT_EQ(libc::fopen("B:\\NIFTY\\TELFEE.TEL", "r"), nullptr);  // unmapped
  ASSERT_FALSE(libc::failed_reads().empty());
  EXPECT_EQ(libc::failed_reads()[0].dos_path, "A:\\NIFTY\\NONE.TEL");
}

TEST_F(ImageDrive, NothingIsWrittenAndTheImageStaysAsItWas) {
  EXPECT_EQ(libc::fopen("A:\\rukosa.dat", "w"), nullptr);
  EXPECT_EQ(libc::fopen("A:\\NIFTY\\TELFEE.TEL", "r+"), nullptr);
  EXPECT_EQ(libc::fopen("A:\\NIFTY\\TELFEE.TEL", "a"), nullptr);
  // One entry for each of the three opens above, in order. The count is taken before remove and
  // rename, so it covers the opens alone.
  ASSERT_EQ(libc::refused_writes().size(), 3u);
  EXPECT_EQ(libc::refused_writes()[0].dos_path, "A:\\rukosa.dat");
  EXPECT_EQ(libc::refused_writes()[0].drive, 'A');
  EXPECT_EQ(libc::remove("A:\\NIFTY\\TELFEE.TEL"), -1);
  EXPECT_EQ(libc::rename("A:\\NIFTY\\TELFEE.TEL", "A:\\NIFTY\\OLD.TEL"), -1);
  EXPECT_FALSE(pc98::resolve_dos_path("A:\\NIFTY\\TELFEE.TEL"));
  read_all("A:\\NIFTY\\TELFEE.TEL", "r");
  // Closed before the comparison, so that a write held back until close would show in the image
  // file.
  libc::close_all_files();
  EXPECT_EQ(read_file(image_path_), image_);
}

TEST_F(ImageDrive, AHostDirectoryOrAResetEndsTheImageDrive) {
  pc98::map_image_file("C:\\ANYWHERE\\TELFEE.TEL", volume_, pc98::disk::find_entry(*volume_, "\\NIFTY\\TELFEE.TEL"));
  EXPECT_EQ(read_all("c:/anywhere/telfee.tel", "rb"), read_file(kExamples + "/TELFEE.TEL"));
  // Mapping a host directory replaces the image on the same letter: the log is gone, while
  // drive.fdi, which SetUp wrote to that directory, now resolves.
  pc98::map_drive('A', scratch().string());
  EXPECT_EQ(libc::fopen("A:\\NIFTY\\TELFEE.TEL", "r"), nullptr);
  EXPECT_TRUE(pc98::resolve_dos_path("A:\\drive.fdi"));
  pc98::map_image_drive('A', volume_);
  pc98::clear_drive_map();
  EXPECT_EQ(libc::fopen("A:\\NIFTY\\TELFEE.TEL", "r"), nullptr);
  EXPECT_EQ(libc::fopen("C:\\ANYWHERE\\TELFEE.TEL", "r"), nullptr);
}

}  // namespace
