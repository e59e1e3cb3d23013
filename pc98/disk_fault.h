// What can be wrong with a disk image, as a fact for the host to put in
// words: which fault, the numbers it concerns, and the DOS path it was met on.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

namespace pc98::disk {

enum class Fault {
  kNone,
  kUnreadable,         // the host could not read the image's bytes
  kUnknownFormat,      // no container, partition table or FAT boot sector found
  kTruncated,          // a = bytes the header says the data needs, b = bytes there are
  kHeaderSizes,        // the header's sizes disagree with each other: a = data size, b = geometry's
  kBadGeometry,        // a = sector size, b = sectors a track (or heads) out of range
  kTrackOutside,       // D88: a = track, b = its offset, past the end of the image
  kSectorOutside,      // D88: a = track, b = offset of a sector that runs past its end
  kBadSectorHeader,    // D88: a = track, b = sector count or size code that cannot be
  kNoPartition,        // a partition table with no FAT volume in it
  kNoSuchPartition,    // a = the partition number asked for, b = entries there are
  kAbsurdPartition,    // a = entry number (from 1): ends before it starts, or past the disk
  kOverlappingPartitions,  // a, b = the two entries (from 1)
  kBadBootSector,      // a = the boot sector's byte offset in the image
  kUnsupportedFat,     // a = clusters: more than FAT16 can hold (FAT32)
  kVolumePastEnd,      // a = bytes the boot sector says the volume takes, b = bytes there are
  kClusterOutOfRange,  // a = cluster, b = the highest cluster there is
  kChainLoops,         // a = cluster met a second time
  kChainsCross,        // a = cluster that two files claim
  kChainShort,         // a = bytes the chain holds, b = the file's size
  kDirectoryLoop,      // a = cluster of a directory met again inside itself
};

struct Problem {
  Problem() = default;
  Problem(Fault f, uint64_t first, uint64_t second, std::string at = {})
      : fault(f), a(first), b(second), where(std::move(at)) {}
  Fault fault = Fault::kNone;
  uint64_t a = 0;
  uint64_t b = 0;
  std::string where;  // the DOS path (Shift-JIS) of the file or directory concerned, if any
  explicit operator bool() const { return fault != Fault::kNone; }
};

}  // namespace pc98::disk
