// A FAT12 or FAT16 volume on a disk: its boot sector, first FAT and whole
// directory tree, checked once when it is mounted (every chain inside the
// volume, no chain looping or claimed twice, no directory inside itself).
// Names are 8.3 in Shift-JIS, matched without regard to the case of
// one-byte letters, as DOS matches them; long-name entries are skipped (DOS
// does not see them either), and so are entries whose name no DOS path can
// reach (a control character, a separator or wildcard, a cut two-byte
// character: damage, not a file), and an entry whose name an earlier one in
// its directory has (DOS finds the first).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc98/disk_fault.h"
#include "pc98/disk_image.h"

namespace pc98::disk {

// Whether the bytes (at least 32) begin a FAT boot sector whose parameters
// make sense: the test for a volume at a place on a disk.
bool looks_like_boot_sector(const uint8_t* sector);

// The boot sector parameters of the floppies PC-98 DOS formats, known by
// the image's size (2HD 1.25 MB and 1.44 MB, 2HC 1.2 MB, 2DD 640 KB and
// 720 KB), for a floppy whose boot sector holds none: 64 bytes laid out as a
// boot sector's; false for any other size.
bool standard_floppy_boot_sector(uint64_t size, uint8_t out[64]);

// A stretch of a file stored in one run of clusters.
struct Run {
  uint64_t file_offset;
  uint64_t disk_offset;
  uint64_t length;
};

struct FatEntry {
  std::string name;  // "NAME.EXT" as on the disk (Shift-JIS); empty for the root
  std::string path;  // from the root, "\DIR\NAME.EXT"; "\" for the root
  bool directory = false;
  uint32_t size = 0;
  int parent = -1;
  std::vector<Run> runs;  // a file's bytes, up to its size
};

struct Volume {
  Disk disk;
  uint64_t offset = 0;  // of the boot sector on the disk
  int partition = 0;    // the partition's number, from 1; 0 when the volume is the whole disk
  uint32_t sector_size = 0;  // the volume's logical sector
  uint32_t cluster_size = 0;
  uint32_t clusters = 0;
  int fat_bits = 0;
  std::vector<FatEntry> entries;  // [0] is the root directory; a parent comes before its children
};

// Mounts the volume whose boot sector lies at offset, no more than length
// bytes long, and reads its tree. A floppy's volume (at 0, the whole disk)
// whose boot sector holds no parameters takes its size's standard ones.
Problem mount_fat(const Disk& disk, uint64_t offset, uint64_t length, Volume& volume);

// The entry a DOS path names on the volume (no drive letter; either
// separator; "." and ".." as DOS takes them), or -1.
int find_entry(const Volume& volume, const std::string& path);

// Bytes of a file from offset (clipped to its size): the count read, or -1
// when the image could not be read.
long read_entry(const Volume& volume, const FatEntry& file, uint64_t offset, size_t n, uint8_t* out);


}  // namespace pc98::disk
