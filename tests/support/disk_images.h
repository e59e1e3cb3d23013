// PC-98 disk images made for a test: FAT volumes by Debian's mtools
// (mformat, mmd, mcopy), wrapped in containers, partition tables and D88
// sector headers by our own small writer, and read back by mtools (mdir,
// mtype) to check what the machine's reader finds.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_disk {

// A scratch directory of the test process's own (made once, removed at exit).
const std::filesystem::path& scratch();
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// A command's standard output and exit status (stderr goes to the test's).
struct ToolRun {
  int status = -1;
  std::string out;
};
ToolRun run_tool(const std::vector<std::string>& argv);
bool mtools_installed();

// A FAT volume made by mformat: logical sector size, total sectors, and the
// cluster size in sectors (0: mformat's choice). mtools picks FAT12 or
// FAT16 from the cluster count.
struct VolumeLayout {
  uint32_t sector_size = 512;
  uint32_t total_sectors = 2048;
  uint32_t cluster_sectors = 0;
};
// What goes on it: directories to make (mmd) and host files to copy
// (mcopy) as "::DIR/NAME", in order. Names are ASCII.
struct Item {
  std::string dos_path;  // "DIR" (a directory when host_file is empty) or "DIR/TELFEE.TEL"
  std::string host_file;
};
std::string make_volume(const VolumeLayout& layout, const std::vector<Item>& items);

// The volume's layout as its boot sector gives it (read here on its own).
struct Layout {
  uint32_t sector_size, cluster_size, fats, fat_sectors;
  uint64_t fat_offset, root_offset, data_offset;
  int bits;
};
Layout layout_of(const std::string& volume);
// The byte offset of the first directory entry whose 11-byte name is
// `name83` ("TELFEE  TEL"); std::string::npos when there is none.
size_t find_entry(const std::string& volume, const std::string& name83);
uint16_t entry_cluster(const std::string& volume, size_t entry);
// Every FAT copy's entry for cluster set to value.
void set_fat(std::string& volume, uint32_t cluster, uint32_t value);
uint32_t get_fat(const std::string& volume, uint32_t cluster);

// mtools' view of a volume file (or "file@@offset"): the paths `mdir -/ -b`
// lists ("::/DIR/" for a directory), in UTF-8, and a file's bytes (mtype).
std::vector<std::string> mtools_list(const std::string& image);
std::string mtools_type(const std::string& image, const std::string& utf8_path);

// Containers around a disk's bytes.
std::string hdi(const std::string& disk, uint32_t sector_size, uint32_t sectors, uint32_t heads,
                uint32_t header_size = 4096);
std::string fdi(const std::string& disk, uint32_t sector_size, uint32_t sectors, uint32_t heads,
                uint32_t header_size = 4096);
std::string nhd(const std::string& disk, uint32_t sector_size, uint32_t sectors, uint32_t heads);
// D88 of a floppy's bytes: tracks of `sectors` sectors of sector_size.
// reversed stores each track's sectors last record first; mixed stores the
// first two sectors of each track as one sector of double size, so that
// sizes differ within a track.
std::string d88(const std::string& disk, uint32_t sector_size, uint32_t sectors, uint32_t heads,
                bool reversed = false, bool mixed = false);
constexpr size_t kD88TrackTable = 0x20;

// A PC-98 hard disk: an IPL sector ending in 55AAh, the partition table in
// the second sector, and each volume at the start of its cylinders.
struct PartitionSpec {
  std::string volume;
  uint16_t start_cylinder;
  uint16_t end_cylinder;  // the last cylinder, as the table holds it
  uint8_t mid = 0xA0;     // DOS, bootable
  uint8_t sid = 0x91;     // active FAT16
  std::string name = "MS-DOS";
};
std::string pc98_disk(const std::vector<PartitionSpec>& parts, uint32_t sector_size,
                      uint32_t sectors, uint32_t heads, uint32_t cylinders);
// The byte offset of a partition table entry (from 0) on such a disk.
inline size_t table_entry(uint32_t sector_size, int index) { return sector_size + 32u * static_cast<unsigned>(index); }

void put16(std::string& s, size_t at, uint32_t v);
void put32(std::string& s, size_t at, uint32_t v);

}  // namespace test_disk
