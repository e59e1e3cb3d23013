// From an image file to a FAT volume: the container (pc98/disk_image.h),
// then the PC-98 partition table of a hard disk (16 entries of 32 bytes in
// its second sector, the 55AAh mark ending the first) or a floppy's volume
// at the start of the disk, then the FAT (pc98/disk_fat.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc98/disk_fat.h"
#include "pc98/disk_fault.h"
#include "pc98/disk_image.h"

namespace pc98::disk {

// One used entry of a PC-98 partition table.
struct Partition {
  int number = 0;     // from 1, counting the used entries in table order
  uint8_t mid = 0;    // system bytes: 20h in mid's low seven bits is DOS
  uint8_t sid = 0;
  uint64_t offset = 0;  // bytes from the start of the disk
  uint64_t end = 0;     // past the end cylinder
  std::string name;     // Shift-JIS, trailing blanks trimmed
};

// The partitions of a disk with a PC-98 table; an empty list and no fault
// when the disk has no table. For a raw image, whose geometry nothing
// states, the first of a few usual geometries that puts a FAT boot sector
// where an entry starts is taken (disk.sectors, heads, sector_size
// are set).
Problem read_partitions(Disk& disk, std::vector<Partition>& partitions);

// The volume of an image: partition `number` (from 1), or 0 for the first
// that holds a FAT volume (a floppy's volume, or a bare FAT volume, is
// partition 0 and the only one; a floppy of a standard size whose boot
// sector holds no parameters takes its size's, pc98/disk_fat.h).
Problem open_volume(std::shared_ptr<ImageBytes> bytes, int number, Volume& volume);

}  // namespace pc98::disk
