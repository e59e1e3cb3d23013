// Whole-program runs on PC-98 disk images: the log read from an image
// (--log) or through a drive mapped to one (--drive) gives the same report
// and summary file as the log copied out; an image is never written; a bad
// image is one line naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/disk_images.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;
using namespace test_disk;

// In C++20 a u8 literal consists of char8_t and does not convert to std::string. Reading its bytes
// through a char pointer is allowed and keeps them as UTF-8, the form in which the program's
// output is compared.
std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

const std::string kExamples = std::string(TEST_SOURCE_DIR) + "/../../examples";
const std::string kKanaSjis = "\x92\xca\x90\x4d";  // 通信

// Gives a volume with two logs, the second in a directory with a Japanese name. The directory is
// made as KANA and renamed in the finished volume. NIFTY comes first, and the listings checked
// below follow that order.
std::string two_log_volume(const VolumeLayout& layout) {
  std::string v = make_volume(layout, {{"NIFTY", ""},
                                     {"NIFTY/TELFEE.TEL", kExamples + "/TELFEE.TEL"},
                                     {"KANA", ""},
                                     {"KANA/TELFEE.TEL", kExamples + "/second-member/TELFEE.TEL"}});
  // The search text is the 11-byte name field of a FAT directory entry, padded with blanks. Four
  // Shift-JIS bytes replace four letters, so the padding stays and nothing in the volume shifts.
  v.replace(find_entry(v, "KANA       "), 4, kKanaSjis);
  return v;
}

std::string one_log_volume(const VolumeLayout& layout) {
  return make_volume(layout, {{"NIFTY", ""}, {"NIFTY/TELFEE.TEL", kExamples + "/TELFEE.TEL"}});
}

// Puts the volume in a single partition from cylinder 1, on a disk with 8 heads. The last cylinder
// is rounded up: 8388608 bytes at 256 bytes and 33 sectors make 124.1 cylinders of 67584 bytes, so
// the partition ends at 125 and the disk has 126, cylinder 0 included.
std::string hard_disk(const std::string& volume, uint32_t sector_size, uint32_t sectors) {
  const size_t cylinder = size_t{sector_size} * sectors * 8;
  const auto end = static_cast<uint16_t>((volume.size() + cylinder - 1) / cylinder);
  return pc98_disk({{volume, 1, end}}, sector_size, sectors, 8, end + 1u);
}

class DiskImageRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so a machine without
    // mtools reports this one reason for each test.
    if (!mtools_installed()) GTEST_FAIL() << "these tests make their images with mtools (Debian: mtools)";
    fs::create_directory(cwd());
    fs::create_directory(root_ + "/host");
    // The program takes the place for its summary file from this configuration, which is why run()
    // and outcome() look for rukosa.dat in the host directory.
    e2e::write_file(cwd() + "/rukosa.cfg", root_ + "/host/\r\n");
  }
  std::string cwd() const { return root_ + "/cwd"; }

  // Starts the program in the scratch directory with a fixed date and fixed keys, so that two runs
  // on the same log can be compared byte for byte. Call outcome() before the next run(), which
  // deletes the files it reads.
  e2e::ProcessResult run(const std::string& program, const Words& args,
                         std::vector<std::pair<std::string, std::string>> env = {}) {
    // Without these removals a run that wrote nothing would be judged by the files of the run
    // before it. Removing a file that does not exist is no error.
    fs::remove(root_ + "/host/rukosa.dat");
    fs::remove(root_ + "/transcript.bin");
    e2e::ProcessRequest request;
    request.binary = std::string(RUKOSA_BUILD_DIR) + "/" + program;
    request.argv0 = root_ + "/bin/" + program;
    request.args = {"--display=headless", "--date=1996-03-31", "--transcript=" + root_ + "/transcript.bin",
                    "--keys=1 RET SPACE ESC"};
    request.args.insert(request.args.end(), args.begin(), args.end());
    request.cwd = cwd();
    request.env = std::move(env);
    return e2e::run_process(request);
  }
  // What a run showed and wrote: its transcript and the summary file.
  std::string outcome() const {
    // The bar marks where the transcript ends, so bytes cannot pass from one file to the other and
    // still compare equal.
    return e2e::read_file(root_ + "/transcript.bin") + "|" + e2e::read_file(root_ + "/host/rukosa.dat");
  }
  std::string put(const std::string& name, const std::string& bytes) {
    const std::string path = root_ + "/" + name;
    e2e::write_file(path, bytes);
    return path;
  }

  // Must stay declared before root_: members are initialised in order of declaration, and root_ is
  // taken from this one.
  test_support::ScratchDir scratch_{"rk98i"};
  const std::string root_ = scratch_.str();
};

TEST_F(DiskImageRuns, ALogInAnyImageGivesWhatTheLogCopiedOutGives) {
  e2e::ProcessResult r = run("rukosa98p", {"--log=" + kExamples + "/TELFEE.TEL", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string expected = outcome();
  // The summary must have content, or the comparisons below could succeed with nothing written on
  // either side.
  ASSERT_NE(e2e::read_file(root_ + "/host/rukosa.dat"), "");
  // 1232 sectors of 1024 bytes are 77 cylinders of 2 heads and 8 sectors, the geometry given to
  // fdi() and d88() below.
  const std::string floppy = one_log_volume({1024, 1232, 0});
  const std::string fat16 = one_log_volume({1024, 8192, 1});
  const std::vector<std::pair<std::string, std::string>> images = {
      {"disk.hdm", floppy},
      {"disk.fdi", fdi(floppy, 1024, 8, 2)},
      {"disk.d88", d88(floppy, 1024, 8, 2, true, true)},
      {"disk.hdi", hdi(hard_disk(fat16, 256, 33), 256, 33, 8)},
      {"disk.nhd", nhd(hard_disk(fat16, 256, 33), 256, 33, 8)},
      {"disk.img", hard_disk(fat16, 256, 33)},
  };
  for (const auto& [name, bytes] : images) {
    SCOPED_TRACE(name);
    const std::string path = put(name, bytes);
    r = run("rukosa98p", {"--log=" + path, "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(outcome(), expected);
    // The same through a drive and the program's own search.
    r = run("rukosa98p", {"--drive=A:" + path, "3"}, {{"TELFEE", "A:\\NIFTY"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(outcome(), expected);
    // The image file must still hold the bytes it was made from after both the --log and the
    // --drive run.
    EXPECT_EQ(e2e::read_file(path), bytes);
  }
}

// With more than one log the program chooses none: it lists them on standard output, explains on
// standard error and ends with 2. A listed line can be given back as the --log value. The
// directory is stored in Shift-JIS but printed and accepted in UTF-8.
TEST_F(DiskImageRuns, SeveralLogsAreListedAndOneIsNamed) {
  const std::string path = put("two.hdi", hdi(hard_disk(two_log_volume({512, 16384, 2}), 512, 17), 512, 17, 8));
  e2e::ProcessResult r = run("rukosa98", {"--log=" + path, "3"});
  EXPECT_EQ(r.status, 2);
  const std::string kana = u8(u8"通信");
  EXPECT_EQ(r.out, path + ":\\NIFTY\\TELFEE.TEL\n" + path + ":\\" + kana + "\\TELFEE.TEL\n");
  EXPECT_EQ(r.err, "rukosa98: " + path + " holds 2 call logs; name one with --log=" + path + ":PATH\n");

  r = run("rukosa98", {"--log=" + path + ":\\" + kana + "\\TELFEE.TEL", "3"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string second = outcome();
  r = run("rukosa98", {"--log=" + kExamples + "/second-member/TELFEE.TEL", "3"});
  EXPECT_EQ(outcome(), second);
  r = run("rukosa98", {"--log=" + path + ":/nifty/none.tel", "3"});
  EXPECT_EQ(r.status, 2);
  // The message repeats the path as it was typed, with its forward slashes and small letters.
  EXPECT_EQ(r.err, "rukosa98: " + path + " has no file /nifty/none.tel\n");
}

// A run on a drive mapped to an image that finds no log says where the
// image's logs are and how to point the program at each; both ways, as the
// lines give them, read that log.
TEST_F(DiskImageRuns, ALogOnAnImageDriveIsNamedWhenTheProgramFindsNone) {
  const std::string path = put("two.hdi", hdi(hard_disk(two_log_volume({512, 16384, 2}), 512, 17), 512, 17, 8));
  // No TELFEE is passed, so the program's own search misses both logs. That ends with 1, unlike
  // the 2 for an option that cannot be used.
  e2e::ProcessResult r = run("rukosa98", {"--drive=A:" + path, "3"});
  EXPECT_EQ(r.status, 1);
  const std::string kana = u8(u8"通信");
  const std::vector<std::pair<std::string, std::string>> logs = {
      {"A:\\NIFTY", kExamples + "/TELFEE.TEL"}, {"A:\\" + kana, kExamples + "/second-member/TELFEE.TEL"}};
  // Follows both suggestions for each log and compares the result with the copy outside the image.
  // The other runs keep their results out of r, so r.err is still the message of the first run in
  // both rounds.
  for (const auto& [dir, copy] : logs) {
    const std::string line = "rukosa98: drive A: (" + path + ") holds " + dir + "\\TELFEE.TEL: with TELFEE='" + dir +
                             "' in its environment rukosa98 looks there, and '--log=" + path + ":" +
                             dir.substr(2) + "\\TELFEE.TEL' takes it as the log\n";
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    ASSERT_EQ(run("rukosa98", {"--log=" + copy, "3"}).status, 0);
    const std::string expected = outcome();
    e2e::ProcessResult by_env = run("rukosa98", {"--drive=A:" + path, "3"}, {{"TELFEE", dir}});
    EXPECT_EQ(by_env.status, 0) << by_env.err;
    EXPECT_EQ(outcome(), expected) << dir;
    e2e::ProcessResult by_log = run("rukosa98", {"--log=" + path + ":" + dir.substr(2) + "\\TELFEE.TEL", "3"});
    EXPECT_EQ(by_log.status, 0) << by_log.err;
    EXPECT_EQ(outcome(), expected) << dir;
  }
  // A run that finds its log says nothing of the drives.
  r = run("rukosa98", {"--drive=A:" + path, "3"}, {{"TELFEE", "A:\\NIFTY"}});
  EXPECT_EQ(r.err.find("holds"), std::string::npos) << r.err;
}

// The number after the comma counts partitions from 1. Each holds a different example log in a
// different directory, so a mix-up would show in the path or in the outcome. Without a number,
// both partitions are searched and the listing adds ,1 and ,2 to the image path.
TEST_F(DiskImageRuns, PartitionsAreNamedByNumber) {
  const std::string a = make_volume({512, 4000, 0}, {{"TELFEE.TEL", kExamples + "/second-member/TELFEE.TEL"}});
  const std::string b = one_log_volume({512, 4000, 0});
  // A volume of 4000 * 512 = 2048000 bytes needs 29.4 cylinders of 69632 bytes, so each partition
  // gets 30: 1 to 30 and 31 to 60. With cylinder 0 the disk has 61.
  const std::string path = put("parts.hdi", hdi(pc98_disk({{a, 1, 30}, {b, 31, 60}}, 512, 17, 8, 61), 512, 17, 8));
  e2e::ProcessResult r = run("rukosa98", {"--log=" + kExamples + "/TELFEE.TEL", "3"});
  const std::string first_log = outcome();
  r = run("rukosa98", {"--drive=A:" + path + ",2", "3"}, {{"TELFEE", "A:\\NIFTY"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(outcome(), first_log);
  r = run("rukosa98", {"--log=" + path, "3"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, path + ",1:\\TELFEE.TEL\n" + path + ",2:\\NIFTY\\TELFEE.TEL\n");
  r = run("rukosa98", {"--log=" + path + ",2", "3"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(outcome(), first_log);
  // Number 3 is allowed but absent from this disk, and the message gives the count found; 0 below
  // is outside 1 to 16 and is refused as a number.
  r = run("rukosa98", {"--drive=A:" + path + ",3", "3"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "rukosa98: " + path + ": it has no partition 3 (it has 2 partitions)\n");
  r = run("rukosa98", {"--drive=A:" + path + ",0", "3"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("the partition is a number from 1 to 16"), std::string::npos) << r.err;
}

TEST_F(DiskImageRuns, EditionPNeverWritesIntoAnImage) {
  const std::string image = fdi(one_log_volume({1024, 1232, 0}), 1024, 8, 2);
  const std::string path = put("disk.fdi", image);
  // Replaces the configuration from SetUp, so that the summary is directed at the drive that is an
  // image. The log is on the same drive and can still be read.
  e2e::write_file(cwd() + "/rukosa.cfg", "A:\\\r\n");
  const e2e::ProcessResult r = run("rukosa98p", {"--drive=A:" + path, "3"}, {{"TELFEE", "A:\\NIFTY"}});
  // The program ended with 0; its summary was not written, so the run ends 2.
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.err,
            "rukosa98p: nothing was written in A:\\: drive A: is a disk image, which is only read; to "
            "write there, map a host directory to a drive (for example --drive=B:DIR) and name that drive "
            "in place of A:\n");
  EXPECT_EQ(e2e::read_file(path), image);
}

TEST_F(DiskImageRuns, ABadImageIsOneLineNamingIt) {
  const std::string floppy = one_log_volume({1024, 1232, 0});
  std::string cut = fdi(floppy, 1024, 8, 2);
  // The whole file is 1261568 bytes of floppy and a 4096-byte header, 1265664 in all; half of that
  // is 632832, the two figures in the expected message.
  cut.resize(cut.size() / 2);
  std::string loop = floppy;
  const uint32_t first = entry_cluster(loop, find_entry(loop, "TELFEE  TEL"));
  // The file's first cluster now names itself as the next one, so following the chain would never
  // reach an end.
  set_fat(loop, first, first);
  std::string outside = d88(floppy, 1024, 8, 2);
  // Table entries are 4 bytes long, so offset 8 is the entry of track 2. 7FFFFFF0h is 2147483632,
  // far past the end of the file.
  put32(outside, kD88TrackTable + 8, 0x7FFFFFF0);
  struct Bad {
    std::string name, bytes, line;
  };
  const std::vector<Bad> bad = {
      {"cut.fdi", cut, "cut short: its header asks for 1265664 bytes, the file has 632832"},
      {"loop.hdm", loop, "damaged: the chain of \\NIFTY\\TELFEE.TEL loops at cluster " + std::to_string(first)},
      {"outside.d88", outside, "its track table puts track 2 at byte 2147483632, outside the image"},
      {"text.img", "not an image at all", "not a disk image this program knows (HDI, FDI, NHD, D88, HDM, a raw PC-98 disk or a FAT volume)"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    const std::string path = put(b.name, b.bytes);
    // Both ways of naming an image must give the same single line, with nothing on standard
    // output.
    for (const std::string& option : {"--log=" + path, "--drive=A:" + path}) {
      const e2e::ProcessResult r = run("rukosa98p", {option, "3"});
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, "rukosa98p: " + path + ": " + b.line + "\n");
      EXPECT_EQ(r.out, "");
    }
  }
}

// The example images the README and the guide name, made by their one
// command, give the sample log's figures.
TEST_F(DiskImageRuns, TheExampleImagesWork) {
  // The blank in the directory name checks that the script and both the --log value and the
  // listing carry a path with a space.
  const std::string dir = root_ + "/example images";
  ASSERT_EQ(run_tool({std::string(TEST_SOURCE_DIR) + "/../../tools/example_images.sh", dir}).status, 0);
  e2e::ProcessResult r = run("rukosa98p", {"--log=" + kExamples + "/TELFEE.TEL", "3"});
  const std::string expected = outcome();
  for (const std::string image : {"floppy.hdm", "floppy.fdi", "floppy.d88"}) {
    r = run("rukosa98p", {"--log=" + dir + "/" + image, "3"});
    EXPECT_EQ(r.status, 0) << image << r.err;
    EXPECT_EQ(outcome(), expected) << image;
  }
  // This image holds two logs, so naming it alone gives only the list; the next run picks the log
  // to compare.
  r = run("rukosa98p", {"--log=" + dir + "/disk.hdi", "3"});
  EXPECT_EQ(r.out, dir + "/disk.hdi:\\NIFTY\\TELFEE.TEL\n" + dir + "/disk.hdi:\\SECOND\\TELFEE.TEL\n");
  r = run("rukosa98p", {"--log=" + dir + "/disk.hdi:\\NIFTY\\TELFEE.TEL", "3"});
  EXPECT_EQ(outcome(), expected);
  // 615 cylinders of 8 heads, 33 sectors and 256 bytes, plus the 4096-byte header of the HDI
  // format: 41568256 bytes.
  EXPECT_EQ(fs::file_size(dir + "/disk.hdi"), 615u * 33 * 8 * 256 + 4096);
}

}  // namespace
