// A PC-98 disk image as the disk it holds: the container (HDI, FDI, NHD,
// D88, or raw sectors) recognised by its contents and turned into the
// disk's bytes in sector order. Read only; nothing outside the image file
// is ever read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc98/disk_fault.h"

namespace pc98::disk {

// The image file's bytes: a host file or bytes in memory.
class ImageBytes {
 public:
  virtual ~ImageBytes() = default;
  virtual uint64_t size() const = 0;
  // n bytes from offset into out; false when the host cannot give them all
  // (the callers never ask past size()).
  virtual bool read(uint64_t offset, size_t n, uint8_t* out) const = 0;
};

// An image held in memory (tests, the fuzzer, the browser).
std::shared_ptr<ImageBytes> image_in_memory(std::string bytes);
// A host file opened for reading (regular files only: pc98/host_file.h);
// null with why set when it cannot be opened.
std::shared_ptr<ImageBytes> image_file(const std::string& host_path, std::string& why);

enum class Container { kRaw, kHdi, kFdi, kNhd, kD88 };

// A stretch of the disk's bytes stored in one piece of the image file.
struct Extent {
  uint64_t disk_offset;
  uint64_t file_offset;
  uint64_t length;
};

struct Disk {
  std::shared_ptr<ImageBytes> bytes;
  Container container = Container::kRaw;
  // What the container says of the geometry; 0 where it says nothing
  // (raw images, D88).
  uint32_t sector_size = 0;
  uint32_t sectors = 0;  // a track
  uint32_t heads = 0;
  uint32_t cylinders = 0;
  uint64_t size = 0;            // the disk's bytes
  std::vector<Extent> extents;  // in disk order, end to end from 0
};

// The disk in an image. A fault when the container is recognised but lies
// about its sizes or points outside the file; a file with no container is
// taken as raw sectors.
Problem open_disk(std::shared_ptr<ImageBytes> bytes, Disk& disk);

// n bytes of the disk from offset; false when they lie past its end or the
// host cannot read them.
bool read_disk(const Disk& disk, uint64_t offset, size_t n, uint8_t* out);

// Little-endian loads from a byte buffer.
inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace pc98::disk
