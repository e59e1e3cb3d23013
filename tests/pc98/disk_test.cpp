// The disk layer on images made here: every container, every physical and
// logical sector size, FAT12 and FAT16, checked file by file against what
// mtools reads from the same volume; and every kind of damage, each giving
// its fault and never a wrong read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "pc98/disk_volume.h"
#include "pc98/host_text.h"
#include "tests/support/disk_images.h"

namespace {

using pc98::disk::Fault;
using pc98::disk::Problem;
using pc98::disk::Volume;
using namespace test_disk;

const std::string kExamples = std::string(TEST_SOURCE_DIR) + "/../../examples";
const std::string kLog = kExamples + "/TELFEE.TEL";
const std::string kSecondLog = kExamples + "/second-member/TELFEE.TEL";
const std::string kConfig = kExamples + "/rukosa.cfg";

// "通信" in Shift-JIS and in UTF-8: the name the second log's directory gets.
const std::string kKanaSjis = "\x92\xca\x90\x4d";
// In C++20 a u8 literal is made of char8_t, which std::string does not take, hence the cast.
const std::string kKanaUtf8 = reinterpret_cast<const char*>(u8"\u901a\u4fe1");

// The volume every case carries: a log in \NIFTY, a second log in a
// directory with a Shift-JIS name, and a configuration file in the root.
std::string standard_volume(const VolumeLayout& layout) {
  // The directory is made under the plain name KANA, so mtools never has to be given the Shift-JIS
  // name on its command line; the name is patched in afterwards.
  std::string v = make_volume(layout, {{"NIFTY", ""},
                                     {"NIFTY/TELFEE.TEL", kLog},
                                     {"KANA", ""},
                                     {"KANA/TELFEE.TEL", kSecondLog},
                                     {"RUKOSA.CFG", kConfig}});
  // The name as a directory entry stores it: 11 bytes, padded with spaces and without a dot. The
  // new name is also 4 bytes long, so nothing after it moves.
  const size_t kana = find_entry(v, "KANA       ");
  if (kana != std::string::npos) v.replace(kana, 4, kKanaSjis);
  return v;
}

// A hard disk of 8 heads holding the volume in one partition from cylinder 1.
std::string hard_disk(const std::string& volume, uint32_t sector_size, uint32_t sectors) {
  // The end cylinder is inclusive and the volume starts at cylinder 1, so the rounded-up cylinder
  // count is also the end. With 512-byte sectors, 17 a track, a cylinder is 69632 bytes; 16384
  // sectors are 8388608 bytes, which take 121 cylinders. The disk then has 122, counting cylinder
  // 0, which is kept for the partition table.
  const size_t cylinder = size_t{sector_size} * sectors * 8;
  const auto end = static_cast<uint16_t>((volume.size() + cylinder - 1) / cylinder);
  return pc98_disk({{volume, 1, end}}, sector_size, sectors, 8, end + 1u);
}

// One way to wrap the standard volume. layout shapes the volume itself, image puts the container
// around it, and fat_bits is what the reader must work out from the volume.
struct Case {
  const char* name;
  VolumeLayout layout;
  int fat_bits;
  std::function<std::string(const std::string& volume)> image;
};

// The volume's sector size and the disk's are separate: the 256-byte cases carry a volume of
// 1024-byte sectors, so one logical sector spans four physical ones. The expected sector_size is
// always the volume's. The lambdas run inside the tests, so building this table needs no mtools.
const Case kCases[] = {
    {"bare FAT12 volume", {512, 2880, 0}, 12, [](const std::string& v) { return v; }},
    {"HDM 2HD floppy", {1024, 1232, 0}, 12, [](const std::string& v) { return v; }},
    {"FDI 2HD floppy", {1024, 1232, 0}, 12, [](const std::string& v) { return fdi(v, 1024, 8, 2); }},
    {"D88 sectors last first", {1024, 1232, 0}, 12,
     [](const std::string& v) { return d88(v, 1024, 8, 2, true, false); }},
    {"D88 sectors of two sizes", {1024, 1232, 0}, 12,
     [](const std::string& v) { return d88(v, 1024, 8, 2, false, true); }},
    {"HDI 512-byte sectors FAT16", {512, 16384, 2}, 16,
     [](const std::string& v) { return hdi(hard_disk(v, 512, 17), 512, 17, 8); }},
    {"HDI 512-byte sectors FAT12", {512, 4000, 0}, 12,
     [](const std::string& v) { return hdi(hard_disk(v, 512, 17), 512, 17, 8); }},
    {"HDI 256-byte sectors under 1024-byte FAT16 sectors", {1024, 8192, 1}, 16,
     [](const std::string& v) { return hdi(hard_disk(v, 256, 33), 256, 33, 8); }},
    {"HDI 1024-byte sectors", {1024, 6000, 1}, 16,
     [](const std::string& v) { return hdi(hard_disk(v, 1024, 8), 1024, 8, 8); }},
    {"NHD 512-byte sectors", {512, 16384, 2}, 16,
     [](const std::string& v) { return nhd(hard_disk(v, 512, 17), 512, 17, 8); }},
    {"raw hard disk, 256-byte sectors", {1024, 8192, 1}, 16,
     [](const std::string& v) { return hard_disk(v, 256, 33); }},
    {"raw hard disk, 512-byte sectors", {512, 16384, 2}, 16,
     [](const std::string& v) { return hard_disk(v, 512, 17); }},
};

// Puts an entry's path in the form mtools lists: the directory \NIFTY becomes "::/NIFTY/". The
// conversion to UTF-8 must come before the backslashes are replaced, since in Shift-JIS a 5Ch byte
// can be the second half of a character. A path that cannot be converted becomes "?", which makes
// the comparison fail instead of ending the run.
std::string utf8_path(const Volume& v, const pc98::disk::FatEntry& e) {
  (void)v;
  std::string p = pc98::to_host(e.path).value_or("?");
  std::replace(p.begin(), p.end(), '\\', '/');
  return "::" + p + (e.directory ? "/" : "");
}

// Reads an entry from 0 to its recorded size. A short read is reported here, but the string still
// has the full size, so the caller's comparison goes on with zero bytes at the end.
std::string whole(const Volume& v, const pc98::disk::FatEntry& e) {
  std::string bytes(e.size, '\0');
  const long got = pc98::disk::read_entry(v, e, 0, bytes.size(), reinterpret_cast<uint8_t*>(bytes.data()));
  EXPECT_EQ(got, static_cast<long>(e.size)) << e.path;
  return bytes;
}

class DiskImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test's body, so a machine without mtools
    // gets this message and not a string of failed comparisons.
    if (!mtools_installed()) GTEST_FAIL() << "these tests make their images with mtools (Debian: mtools)";
  }
};

TEST_F(DiskImages, EveryContainerGivesTheFilesMtoolsReads) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string volume = standard_volume(c.layout);
    const auto volume_file = scratch() / "same-volume.img";
    // mtools reads the bare volume from this file, while the reader under test gets the same bytes
    // inside the container. Any difference below therefore comes from the container or the reader.
    write_file(volume_file, volume);
    Volume v;
    const Problem p = pc98::disk::open_volume(pc98::disk::image_in_memory(c.image(volume)), 0, v);
    ASSERT_FALSE(p) << static_cast<int>(p.fault) << " " << p.a << " " << p.b;
    EXPECT_EQ(v.fat_bits, c.fat_bits);
    EXPECT_EQ(v.sector_size, c.layout.sector_size);

    std::vector<std::string> listed;
    // Entry 0 is the root, which mtools does not list, so the loops start at 1.
    for (size_t i = 1; i < v.entries.size(); ++i) listed.push_back(utf8_path(v, v.entries[i]));
    std::vector<std::string> expected = mtools_list(volume_file.string());
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    // (In byte order: the UTF-8 name's first byte is E9h.)
    const std::vector<std::string> made = {"::/NIFTY/", "::/NIFTY/TELFEE.TEL", "::/RUKOSA.CFG",
                                           "::/" + kKanaUtf8 + "/", "::/" + kKanaUtf8 + "/TELFEE.TEL"};
    // Checking mtools' list against fixed names guards the comparison above: two lists that were
    // empty or wrong in the same way would otherwise agree.
    EXPECT_EQ(expected, made);
    for (size_t i = 1; i < v.entries.size(); ++i) {
      const auto& e = v.entries[i];
      if (e.directory) continue;
      // utf8_path begins with "::"; substr(2) drops it and leaves a path such as
      // /NIFTY/TELFEE.TEL.
      std::string path = utf8_path(v, e).substr(2);
      EXPECT_EQ(whole(v, e), mtools_type(volume_file.string(), path)) << path;
    }
    // Both logs, found as DOS finds them: any case, either separator.
    const int first = pc98::disk::find_entry(v, "\\nifty\\telfee.tel");
    ASSERT_GE(first, 0);
    EXPECT_EQ(whole(v, v.entries[static_cast<size_t>(first)]), read_file(kLog));
    const int second = pc98::disk::find_entry(v, "/" + kKanaSjis + "/TelFee.Tel");
    ASSERT_GE(second, 0);
    EXPECT_EQ(whole(v, v.entries[static_cast<size_t>(second)]), read_file(kSecondLog));
    // Both forms must give the same index: ".." climbs back to the root, and a path without a
    // leading separator starts there.
    EXPECT_EQ(pc98::disk::find_entry(v, "\\NIFTY\\..\\RUKOSA.CFG"), pc98::disk::find_entry(v, "rukosa.cfg"));
    EXPECT_EQ(pc98::disk::find_entry(v, "\\NIFTY\\NOFILE.TEL"), -1);
    // A file's name used as a directory must find nothing, even though the file itself exists.
    EXPECT_EQ(pc98::disk::find_entry(v, "\\RUKOSA.CFG\\TELFEE.TEL"), -1);
  }
}

TEST_F(DiskImages, ReadsFromAHostFileAtAnyOffset) {
  const std::string volume = standard_volume({512, 16384, 2});
  const auto path = scratch() / "disk.hdi";
  write_file(path, hdi(hard_disk(volume, 512, 17), 512, 17, 8));
  std::string why;
  auto bytes = pc98::disk::image_file(path.string(), why);
  ASSERT_TRUE(bytes) << why;
  Volume v;
  ASSERT_FALSE(pc98::disk::open_volume(bytes, 0, v));
  const int log = pc98::disk::find_entry(v, "\\NIFTY\\TELFEE.TEL");
  ASSERT_GE(log, 0);
  const auto& e = v.entries[static_cast<size_t>(log)];
  const std::string expected = read_file(kLog);
  // Stretches that begin and end inside clusters, across cluster ends, past the end.
  for (uint64_t at : {uint64_t{0}, uint64_t{1000}, uint64_t{2047}, uint64_t{2048}, uint64_t{49000}}) {
    std::string got(3000, '\0');
    const long n = pc98::disk::read_entry(v, e, at, got.size(), reinterpret_cast<uint8_t*>(got.data()));
    // The subtraction is unsigned, so the log has to be at least as long as the largest offset,
    // 49000; a shorter one would wrap round to a huge number. When fewer than 3000 bytes remain,
    // the read must return just those.
    const size_t want = std::min<size_t>(3000, expected.size() - at);
    ASSERT_EQ(n, static_cast<long>(want)) << at;
    EXPECT_EQ(got.substr(0, want), expected.substr(at, want)) << at;
  }
  // A read that starts at the end returns 0 and must store nothing, which is why a null buffer
  // will do here.
  EXPECT_EQ(pc98::disk::read_entry(v, e, expected.size(), 10, nullptr), 0);
  EXPECT_FALSE(pc98::disk::image_file((scratch() / "none.hdi").string(), why));
  EXPECT_FALSE(pc98::disk::image_file(scratch().string(), why));  // a directory
}

TEST_F(DiskImages, PartitionsAreChosenByNumberOrByTheirFatVolume) {
  // Both volumes hold a file of the same name but with different logs, so the contents tell which
  // partition was opened.
  const std::string a = make_volume({512, 4000, 0}, {{"TELFEE.TEL", kLog}});
  const std::string b = make_volume({512, 4000, 0}, {{"TELFEE.TEL", kSecondLog}});
  // 69632 bytes a cylinder: 2,048,000 bytes take 30 cylinders.
  PartitionSpec other{std::string(1024, 'x'), 1, 30, 0x94, 0xC4, "386BSD"};  // no FAT volume
  const std::string disk = pc98_disk({other, {a, 31, 60}, {b, 61, 90}}, 512, 17, 8, 91);
  auto image = pc98::disk::image_in_memory(hdi(disk, 512, 17, 8));
  Volume v;
  // Number 0 lets the reader choose. It must pass over the first partition, which has no FAT
  // volume, and take the second; v.partition counts from 1.
  ASSERT_FALSE(pc98::disk::open_volume(image, 0, v));
  EXPECT_EQ(v.partition, 2);
  EXPECT_EQ(whole(v, v.entries[static_cast<size_t>(pc98::disk::find_entry(v, "TELFEE.TEL"))]), read_file(kLog));
  // The same Volume is opened again, so the new partition's entries must replace those of the one
  // before.
  ASSERT_FALSE(pc98::disk::open_volume(image, 3, v));
  EXPECT_EQ(v.partition, 3);
  EXPECT_EQ(whole(v, v.entries[static_cast<size_t>(pc98::disk::find_entry(v, "TELFEE.TEL"))]), read_file(kSecondLog));
  // The fault carries the number asked for in a and the number of partitions in the table in b.
  Problem p = pc98::disk::open_volume(image, 4, v);
  EXPECT_EQ(p.fault, Fault::kNoSuchPartition);
  EXPECT_EQ(p.a, 4u);
  EXPECT_EQ(p.b, 3u);
  // A partition asked for by number is not passed over: the one without a FAT volume gives the
  // fault of its boot sector. Only number 0 searches, and it gives kNoPartition when the search
  // finds none.
  EXPECT_EQ(pc98::disk::open_volume(image, 1, v).fault, Fault::kBadBootSector);
  // A floppy has no partitions to choose.
  EXPECT_EQ(pc98::disk::open_volume(pc98::disk::image_in_memory(a), 1, v).fault, Fault::kNoSuchPartition);
  // A table with no FAT volume in it.
  const std::string bsd_only = pc98_disk({other}, 512, 17, 8, 31);
  EXPECT_EQ(pc98::disk::open_volume(pc98::disk::image_in_memory(hdi(bsd_only, 512, 17, 8)), 0, v).fault,
            Fault::kNoPartition);

  std::vector<pc98::disk::Partition> parts;
  pc98::disk::Disk d;
  // The disk is given here without its HDI header, so no header states the geometry.
  ASSERT_FALSE(pc98::disk::open_disk(pc98::disk::image_in_memory(disk), d));
  ASSERT_FALSE(pc98::disk::read_partitions(d, parts));
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(d.sectors, 17u);  // the raw image's geometry, found by its boot sectors
  EXPECT_EQ(parts[1].offset, 31u * 69632u);
  // The partition's last cylinder is 60, so end is the first byte after it: offset runs from 31 *
  // 69632 = 2158592, and end is 61 * 69632 = 4247552.
  EXPECT_EQ(parts[1].end, 61u * 69632u);
  EXPECT_EQ(parts[0].name, "386BSD");
  EXPECT_EQ(parts[0].mid, 0x94);
}

// Damage, each made to a good image, and the fault it must give.
struct Damage {
  const char* name;
  std::function<std::string()> image;
  Fault fault;
  const char* where;  // the path the fault names, or ""
};

// The volume is made on the first call and handed out as a copy, so each damage starts from the
// same good bytes.
std::string floppy() {
  static const std::string v = standard_volume({1024, 1232, 0});
  return v;
}

std::string patched_floppy(const std::function<void(std::string&)>& patch) {
  std::string v = floppy();
  patch(v);
  return v;
}

// Follows the chain until the next value is free (below 2) or a FAT12 end mark (FF8h and up), and
// returns the cluster that holds it: in a chain 5, 6, end it gives 6. It does not stop on a chain
// that loops, so call it before closing a loop.
uint32_t last_cluster(const std::string& v, uint32_t c) {
  for (uint32_t next = get_fat(v, c); next >= 2 && next < 0xFF8; next = get_fat(v, c)) c = next;
  return c;
}

std::string small_hard_disk(const std::vector<PartitionSpec>& parts, uint32_t cylinders) {
  return hdi(pc98_disk(parts, 512, 17, 8, cylinders), 512, 17, 8);
}

// Each row makes one change to an image that is otherwise good, so the fault can only come from
// that change. For example, the floppy's geometry gives 1024 * 8 * 2 * 77 = 1261568 bytes, and the
// header is made to claim 512 more. The images are built when the test calls them, not when the
// table is.
const Damage kDamage[] = {
    {"not an image", [] { return std::string(5000, 'z'); }, Fault::kUnknownFormat, ""},
    {"an empty file", [] { return std::string(); }, Fault::kUnknownFormat, ""},
    {"HDI cut short", [] { std::string s = fdi(floppy(), 1024, 8, 2); s.resize(s.size() / 2); return s; },
     Fault::kTruncated, ""},
    {"HDI data size that is not its geometry",
     [] { std::string s = fdi(floppy(), 1024, 8, 2); put32(s, 12, 1024u * 8 * 2 * 77 + 512); return s; },
     Fault::kHeaderSizes, ""},
    {"HDI header size past the end",
     [] { std::string s = fdi(floppy(), 1024, 8, 2); put32(s, 8, 0x10000); return s; }, Fault::kTruncated, ""},
    {"HDI sectors a track past any disk",
     [] { std::string s = fdi(floppy(), 1024, 8, 2); put32(s, 20, 4096); return s; }, Fault::kBadGeometry, ""},
    {"NHD cut short", [] { std::string s = nhd(hard_disk(floppy(), 512, 17), 512, 17, 8); s.resize(s.size() - 1); return s; },
     Fault::kTruncated, ""},
    {"D88 track table pointing outside the file",
     [] { std::string s = d88(floppy(), 1024, 8, 2); put32(s, kD88TrackTable + 4 * 3, 0x7FFFFFF0); return s; },
     Fault::kTrackOutside, ""},
    {"D88 disk size past the end",
     [] { std::string s = d88(floppy(), 1024, 8, 2); put32(s, 0x1C, static_cast<uint32_t>(s.size() + 1)); return s; },
     Fault::kTruncated, ""},
    {"D88 sector running past the disk's end",
     [] { std::string s = d88(floppy(), 1024, 8, 2); put32(s, 0x1C, static_cast<uint32_t>(s.size() - 100)); return s; },
     Fault::kSectorOutside, ""},
    {"D88 track of no sectors",
     [] { std::string s = d88(floppy(), 1024, 8, 2); put16(s, 0x2B0 + 4, 0); return s; }, Fault::kBadSectorHeader, ""},
    {"volume larger than the image", [] { std::string s = floppy(); s.resize(s.size() / 2); return s; },
     Fault::kVolumePastEnd, ""},
    {"FAT chain that loops",
     [] {
       return patched_floppy([](std::string& v) {
         const uint32_t first = entry_cluster(v, find_entry(v, "TELFEE  TEL"));
         // The last cluster's end mark is replaced by the number of the first, so following the
         // chain never reaches an end.
         set_fat(v, last_cluster(v, first), first);
       });
     },
     Fault::kChainLoops, "\\NIFTY\\TELFEE.TEL"},
    {"FAT chains that cross",
     [] {
       return patched_floppy([](std::string& v) {
         const uint32_t log_last = last_cluster(v, entry_cluster(v, find_entry(v, "TELFEE  TEL")));
         // Offset 26 of a directory entry holds its first cluster. Both files now own one cluster,
         // and the fault is expected against the log, not against the entry changed here.
         put16(v, find_entry(v, "RUKOSA  CFG") + 26, log_last);  // the root's file claims the log's last cluster
       });
     },
     Fault::kChainsCross, "\\NIFTY\\TELFEE.TEL"},
    {"cluster number out of range",
     [] {
       // FF0h is 4080, while the volume has only 1232 sectors and so fewer clusters than that. It
       // is also below FF8h, so it cannot be taken for an end mark.
       return patched_floppy([](std::string& v) { put16(v, find_entry(v, "TELFEE  TEL") + 26, 0xFF0); });
     },
     Fault::kClusterOutOfRange, "\\NIFTY\\TELFEE.TEL"},
    {"chain that ends at a free cluster",
     [] {
       // 0 marks a free cluster. The log needs more than its first cluster, so its chain now leads
       // into free space.
       return patched_floppy([](std::string& v) { set_fat(v, entry_cluster(v, find_entry(v, "TELFEE  TEL")), 0); });
     },
     Fault::kClusterOutOfRange, "\\NIFTY\\TELFEE.TEL"},
    {"file larger than its chain",
     [] {
       // Offset 28 holds the file's size. 900000 bytes would still fit on the 1261568-byte floppy,
       // so the fault has to come from comparing the size with the chain.
       return patched_floppy([](std::string& v) { put32(v, find_entry(v, "TELFEE  TEL") + 28, 900000); });
     },
     Fault::kChainShort, "\\NIFTY\\TELFEE.TEL"},
    {"directory that contains itself",
     [] {
       return patched_floppy([](std::string& v) {
         const size_t log = find_entry(v, "TELFEE  TEL");
         v[log + 11] = 0x10;  // the log's entry made a directory starting at \NIFTY's own cluster
         put16(v, log + 26, entry_cluster(v, find_entry(v, "NIFTY      ")));
       });
     },
     Fault::kDirectoryLoop, "\\NIFTY\\TELFEE.TEL"},
    {"directory naming the root's cluster",
     [] {
       // In FAT, cluster 0 stands for the root in a ".." entry. Taken as an ordinary directory it
       // would lead back to the root and down again without end.
       return patched_floppy([](std::string& v) { put16(v, find_entry(v, "NIFTY      ") + 26, 0); });
     },
     Fault::kDirectoryLoop, "\\NIFTY"},
    {"boot sector of absurd parameters, no floppy's size",
     [] {
       std::string v = make_volume({512, 4000, 0}, {{"TELFEE.TEL", kLog}});
       put16(v, 0x16, 0);
       // 300 is not a power of two, so it cannot be a sector size. The volume is 512 * 4000 =
       // 2048000 bytes, which matches no standard floppy, so the reader cannot fall back on the
       // size either.
       put16(v, 0x0B, 300);
       return v;
     },
     Fault::kUnknownFormat, ""},
    {"FAT too small for the clusters",
     [] { return patched_floppy([](std::string& v) { put16(v, 0x16, 1); }); }, Fault::kBadBootSector, ""},
    {"overlapping partitions",
     [] {
       const std::string v = make_volume({512, 1000, 0}, {{"TELFEE.TEL", kLog}});
       // The ranges share cylinders 15 to 20. Each volume is 512000 bytes and fills only 8
       // cylinders, so the volumes themselves do not touch: the fault must come from the table.
       return small_hard_disk({{v, 1, 20}, {v, 15, 30}}, 31);
     },
     Fault::kOverlappingPartitions, ""},
    {"partition ending before it starts",
     [] {
       const std::string v = make_volume({512, 1000, 0}, {{"TELFEE.TEL", kLog}});
       // The first partition is good and would open by itself; the bad second entry must still be
       // reported.
       return small_hard_disk({{v, 1, 20}, {v, 25, 21}}, 31);
     },
     Fault::kAbsurdPartition, ""},
    {"partition past the disk",
     [] {
       const std::string v = make_volume({512, 1000, 0}, {{"TELFEE.TEL", kLog}});
       // The disk has 31 cylinders. The second partition carries no volume, since there is no
       // place on the disk for its bytes.
       return small_hard_disk({{v, 1, 20}, {"", 500, 600}}, 31);
     },
     Fault::kAbsurdPartition, ""},
    {"partition over the partition table",
     [] {
       const std::string v = make_volume({512, 1000, 0}, {{"TELFEE.TEL", kLog}});
       return small_hard_disk({{"", 0, 0}, {v, 1, 20}}, 31);
     },
     Fault::kAbsurdPartition, ""},
};

TEST_F(DiskImages, EveryDamageGivesItsFault) {
  for (const Damage& d : kDamage) {
    SCOPED_TRACE(d.name);
    Volume v;
    const Problem p = pc98::disk::open_volume(pc98::disk::image_in_memory(d.image()), 0, v);
    EXPECT_EQ(static_cast<int>(p.fault), static_cast<int>(d.fault)) << p.a << " " << p.b << " " << p.where;
    // The path is compared even when it is "", so a fault of the whole image must not name a file.
    EXPECT_EQ(p.where, d.where);
  }
}

TEST_F(DiskImages, FaultsCarryTheirNumbers) {
  Volume v;
  std::string s = fdi(floppy(), 1024, 8, 2);
  const size_t full = s.size();
  s.resize(full - 10);
  Problem p = pc98::disk::open_volume(pc98::disk::image_in_memory(s), 0, v);
  EXPECT_EQ(p.fault, Fault::kTruncated);
  // For a truncated image, a is the size the header calls for and b the size found.
  EXPECT_EQ(p.a, full);
  EXPECT_EQ(p.b, full - 10);

  std::string loop = floppy();
  const uint32_t first = entry_cluster(loop, find_entry(loop, "TELFEE  TEL"));
  set_fat(loop, last_cluster(loop, first), first);
  p = pc98::disk::open_volume(pc98::disk::image_in_memory(loop), 0, v);
  EXPECT_EQ(p.fault, Fault::kChainLoops);
  // The number is the cluster at which the chain comes round again, here its first.
  EXPECT_EQ(p.a, first);
}

}  // namespace

namespace {

TEST_F(DiskImages, NamesNoDosPathReachesAreSkipped) {
  // Each name is 11 bytes, the length of the field it replaces. In turn: a backslash inside the
  // name, a Shift-JIS lead byte followed by a space, a name of nothing but spaces, a control
  // character, and a name already taken.
  for (const std::string& name : {std::string("RUK\\SA  CFG"), std::string("RUKOSA\x81 CFG"),
                                 std::string("        CFG"), std::string("RU\x01OSA  CFG"),
                                 std::string("NIFTY      ")}) {  // the last: a second NIFTY
    SCOPED_TRACE(name);
    std::string v = floppy();
    v.replace(find_entry(v, "RUKOSA  CFG"), 11, name);
    Volume vol;
    // Such an entry is no damage: the volume must open without a fault and leave out that one
    // file.
    ASSERT_FALSE(pc98::disk::open_volume(pc98::disk::image_in_memory(v), 0, vol));
    EXPECT_EQ(vol.entries.size(), 5u);  // the root, two directories, two logs
    for (const auto& e : vol.entries) EXPECT_EQ(e.path.find("CFG"), std::string::npos) << e.path;
  }
  // A second byte 5Ch belongs to its character: the name is kept.
  std::string v = floppy();
  // Replaces RUKO with two characters whose second byte is 5Ch, the value of a backslash, and
  // leaves SA behind them. Both the check of names and the splitting of paths must go by
  // characters, not by bytes.
  v.replace(find_entry(v, "RUKOSA  CFG"), 4, "\x83\x5c\x83\x5c");
  Volume vol;
  ASSERT_FALSE(pc98::disk::open_volume(pc98::disk::image_in_memory(v), 0, vol));
  EXPECT_GE(pc98::disk::find_entry(vol, "\\\x83\x5c\x83\x5cSA.CFG"), 0);
}

}  // namespace

namespace {

// A floppy of a standard size whose boot sector holds no parameters (an
// older DOS's, or one overwritten) is read with its size's standard ones.
TEST_F(DiskImages, AStandardFloppyWithoutParametersIsReadBySize) {
  struct Standard {
    const char* name;
    std::vector<std::string> format;  // mformat's words for the standard layout (-r in sectors)
    uint32_t sector_size, sectors;        // a track, for the FDI header
  };
  const Standard kStandards[] = {
      {"2HD 1.25 MB", {"-t", "77", "-h", "2", "-s", "8", "-S", "3", "-M", "1024", "-c", "1", "-r", "6", "-L", "2"}, 1024, 8},
      {"2HD 1.44 MB", {"-t", "80", "-h", "2", "-s", "18", "-c", "1", "-r", "14", "-L", "9"}, 512, 18},
      {"2DD 640 KB", {"-t", "80", "-h", "2", "-s", "8", "-c", "2", "-r", "7", "-L", "2"}, 512, 8},
  };
  for (const Standard& st : kStandards) {
    SCOPED_TRACE(st.name);
    const std::string path = (scratch() / "standard.img").string();
    // The next size uses the same path, so the old image goes first and mformat creates the file
    // from nothing.
    std::filesystem::remove(path);
    std::vector<std::string> words = {"mformat", "-i", path, "-C"};
    words.insert(words.end(), st.format.begin(), st.format.end());
    words.push_back("::");
    ASSERT_EQ(run_tool(words).status, 0);
    ASSERT_EQ(run_tool({"mmd", "-i", path, "::NIFTY"}).status, 0);
    ASSERT_EQ(run_tool({"mcopy", "-i", path, kLog, "::NIFTY/TELFEE.TEL"}).status, 0);
    std::string v = read_file(path);
    std::vector<std::string> expected = mtools_list(path);
    // Clears the 25 bytes from 0Bh to 23h in memory only. The file keeps its parameters, which
    // mtools needs to read it.
    v.replace(0x0B, 0x24 - 0x0B, std::string(0x24 - 0x0B, '\0'));  // no parameters
    // The bare image's length is the floppy's size, for example 77 * 2 * 8 * 1024 = 1261568 bytes.
    // FDI and D88 add headers of their own, so there the size has to be judged by the disk's data
    // and not by the file's length.
    for (const std::string& image : {v, fdi(v, st.sector_size, st.sectors, 2), d88(v, st.sector_size, st.sectors, 2)}) {
      Volume vol;
      const Problem p = pc98::disk::open_volume(pc98::disk::image_in_memory(image), 0, vol);
      ASSERT_FALSE(p) << static_cast<int>(p.fault) << " " << p.a << " " << p.b << " " << image.size();
      std::vector<std::string> listed;
      for (size_t i = 1; i < vol.entries.size(); ++i) listed.push_back(utf8_path(vol, vol.entries[i]));
      std::sort(listed.begin(), listed.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(listed, expected);
      const int log = pc98::disk::find_entry(vol, "\\NIFTY\\TELFEE.TEL");
      ASSERT_GE(log, 0);
      EXPECT_EQ(whole(vol, vol.entries[static_cast<size_t>(log)]), read_file(kLog));
    }
  }
}

}  // namespace
