// PC-98 disk image containers: HDI and FDI (a header of little-endian
// words), NHD (a 512-byte header that begins T98HDDIMAGE.R0), D88 (a track
// table and a 16-byte header before each sector), and raw sectors.
#include "pc98/disk_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "pc98/host_file.h"

namespace pc98::disk {
namespace {

// Presents several image formats as one flat range of disk bytes. open_disk reads the start of the
// image, picks the format and lets its opener check the header and fill the extents, which map
// rising disk offsets to places in the image. read_disk translates through those extents and takes
// the bytes from an ImageBytes, held in memory or behind a file descriptor. Both kinds refuse a
// read past their end instead of shortening it. A Disk may be half filled when an opener returns a
// fault.
class MemoryBytes : public ImageBytes {
 public:
  explicit MemoryBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t size() const override { return bytes_.size(); }
  bool read(uint64_t offset, size_t n, uint8_t* out) const override {
    // The subtraction follows the offset test, so neither side can wrap; offset + n could.
    if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
    std::memcpy(out, bytes_.data() + offset, n);
    return true;
  }

 private:
  std::string bytes_;
};

// Owns the descriptor and closes it when destroyed, so copying is disabled: a copy would close it
// twice. The size is the one found at opening.
class FileBytes : public ImageBytes {
 public:
  FileBytes(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~FileBytes() override { ::close(fd_); }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  uint64_t size() const override { return size_; }
  bool read(uint64_t offset, size_t n, uint8_t* out) const override {
    if (offset > size_ || n > size_ - offset) return false;
    size_t got = 0;
    // pread may deliver less than asked or be interrupted by a signal, so the loop goes on until
    // all n bytes are in.
    while (got < n) {
      const ssize_t r = ::pread(fd_, out + got, n - got, static_cast<off_t>(offset + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;  // an error, or the file cut since it was opened
      got += static_cast<size_t>(r);
    }
    return true;
  }

 private:
  int fd_;
  uint64_t size_;
};

constexpr char kNhdSignature[] = "T98HDDIMAGE.R0";
// Despite the name this counts bytes: eight words of four bytes each.
constexpr uint32_t kHdiHeaderWords = 32;      // the eight words HDI and FDI share
constexpr uint32_t kNhdHeaderFields = 0x120;  // the NHD header's fields end here
constexpr uint32_t kD88TableStart = 0x20;
// The table starts at 20h with four bytes a track: 164 tracks end at 2B0h and 160 at 2A0h.
constexpr uint32_t kD88Header = 0x2B0;     // 164 track offsets
constexpr uint32_t kD88OldHeader = 0x2A0;  // 160 track offsets, the older form
constexpr uint32_t kD88SectorHeader = 16;
constexpr uint32_t kD88MaxSectors = 64;    // a track holds at most 26 on the disks in use
constexpr uint32_t kD88MaxSectorBytes = 8192;

bool sector_size_ok(uint32_t n) { return n == 256 || n == 512 || n == 1024 || n == 128 || n == 2048; }

void one_extent(Disk& disk, uint64_t file_offset, uint64_t length) {
  disk.extents.assign(1, Extent{0, file_offset, length});
  disk.size = length;
}

// HDI (hard disk) and FDI (floppy) share a header: reserved, type, header
// size, data size, sector size, sectors, heads, cylinders.
bool looks_like_hdi(const uint8_t* h, uint64_t file_size) {
  // These formats are recognised by plausible fields alone: a zero first word, a sensible header
  // size, a known sector size and no zero count.
  if (file_size < kHdiHeaderWords || le32(h) != 0) return false;
  const uint32_t header = le32(h + 8);
  return header >= kHdiHeaderWords && header <= 0x10000 && sector_size_ok(le32(h + 16)) &&
         le32(h + 20) != 0 && le32(h + 24) != 0 && le32(h + 28) != 0;
}

Problem open_hdi(const uint8_t* h, Disk& disk) {
  const uint64_t file_size = disk.bytes->size();
  const uint64_t header = le32(h + 8);
  const uint64_t data = le32(h + 12);
  disk.sector_size = le32(h + 16);
  disk.sectors = le32(h + 20);
  disk.heads = le32(h + 24);
  disk.cylinders = le32(h + 28);
  // The geometry tells the two apart: 2 heads and 77 cylinders is taken as a floppy, 8 heads as a
  // hard disk.
  disk.container = disk.heads <= 2 && disk.cylinders <= 85 ? Container::kFdi : Container::kHdi;
  // These limits also keep the 64-bit product below from overflowing.
  if (disk.sectors > 255 || disk.heads > 255 || disk.cylinders > 65535)
    return {Fault::kBadGeometry, disk.sector_size, disk.sectors};
  const uint64_t geometry = uint64_t{disk.sector_size} * disk.sectors * disk.heads * disk.cylinders;
  if (data != geometry) return {Fault::kHeaderSizes, data, geometry};
  if (header > file_size || data > file_size - header) return {Fault::kTruncated, header + data, file_size};
  one_extent(disk, header, data);
  return {};
}

Problem open_nhd(const uint8_t* h, Disk& disk) {
  const uint64_t file_size = disk.bytes->size();
  const uint64_t header = le32(h + 0x110);
  disk.container = Container::kNhd;
  disk.cylinders = le32(h + 0x114);
  disk.heads = le16(h + 0x118);
  disk.sectors = le16(h + 0x11A);
  disk.sector_size = le16(h + 0x11C);
  if (!sector_size_ok(disk.sector_size) || disk.sectors == 0 || disk.heads == 0 ||
      disk.cylinders == 0 || disk.sectors > 255 || disk.heads > 255)
    return {Fault::kBadGeometry, disk.sector_size, disk.sectors};
  // The data size is derived from the geometry. Cylinders may be any 32-bit number, yet the
  // product stays below 2^59.
  const uint64_t data = uint64_t{disk.sector_size} * disk.sectors * disk.heads * disk.cylinders;
  if (header < kNhdHeaderFields) return {Fault::kHeaderSizes, header, kNhdHeaderFields};
  if (header > file_size || data > file_size - header) return {Fault::kTruncated, header + data, file_size};
  one_extent(disk, header, data);
  return {};
}

bool looks_like_d88(const uint8_t* h, uint64_t file_size) {
  if (file_size < kD88Header) return false;
  const uint8_t protect = h[0x1A];
  const uint8_t media = h[0x1B];
  // The first track must begin right where the table ends, so its offset also tells which of the
  // two table lengths is in use.
  const uint32_t first = le32(h + kD88TableStart);
  return (protect == 0x00 || protect == 0x10) &&
         (media == 0x00 || media == 0x10 || media == 0x20 || media == 0x30 || media == 0x40) &&
         (first == kD88Header || first == kD88OldHeader);
}

// The image's bytes around the D88 sector headers being read: a stretch
// read at a time, so that a floppy's thousand headers cost a few reads.
class HeaderWindow {
 public:
  // The 16 bytes at offset (offset + 16 <= end <= the image's size), or null
  // when the host cannot read them.
  const uint8_t* at(const ImageBytes& bytes, uint64_t offset, uint64_t end) {
    // The returned pointer is good only until the next call, which may refill the buffer. A refill
    // starts at the wanted header, so with sectors of 1024 bytes one 64 KB stretch serves 64
    // headers in a row.
    if (offset < start_ || offset + kD88SectorHeader > start_ + data_.size()) {
      const uint64_t n = std::min<uint64_t>(end - offset, kStretch);
      data_.resize(static_cast<size_t>(n));
      start_ = offset;
      if (!bytes.read(offset, data_.size(), data_.data())) {
        // Dropping the bytes keeps a later call from taking the failed stretch for loaded data.
        data_.clear();
        return nullptr;
      }
    }
    return data_.data() + (offset - start_);
  }

 private:
  static constexpr uint64_t kStretch = 64 * 1024;
  uint64_t start_ = 0;
  std::vector<uint8_t> data_;
};

// D88: the tracks in table order, and in each track its sectors in record
// order (a track may store them in any order, and of mixed sizes).
Problem open_d88(const uint8_t* h, Disk& disk) {
  disk.container = Container::kD88;
  const uint64_t file_size = disk.bytes->size();
  const uint64_t said = le32(h + 0x1C);
  // From here on bounds are checked against the size the header states, so bytes after it in the
  // file are ignored.
  if (said > file_size) return {Fault::kTruncated, said, file_size};
  if (said < kD88OldHeader) return {Fault::kHeaderSizes, said, kD88OldHeader};
  const uint32_t table_end = le32(h + kD88TableStart);
  struct Sector {
    uint8_t record;
    uint64_t file_offset;
    uint32_t length;
  };
  std::vector<Sector> track;
  HeaderWindow headers;
  uint64_t disk_offset = 0;
  for (uint32_t t = 0; kD88TableStart + 4 * t < table_end; ++t) {
    const uint64_t offset = le32(h + kD88TableStart + 4 * t);
    // Such a track adds nothing to disk_offset, so the next stored track follows the previous one
    // directly.
    if (offset == 0) continue;  // a track that was not stored
    if (offset < table_end || offset > said - std::min<uint64_t>(said, kD88SectorHeader))
      return {Fault::kTrackOutside, t, offset};
    track.clear();
    uint64_t at = offset;
    uint32_t count = 0;
    // The sector count is known only from the first header, so the first turn runs unconditionally
    // and sets it.
    for (uint32_t s = 0; s == 0 || s < count; ++s) {
      if (at > said || said - at < kD88SectorHeader) return {Fault::kSectorOutside, t, at};
      const uint8_t* sh = headers.at(*disk.bytes, at, said);
      if (sh == nullptr) return {Fault::kUnreadable, at, 0};
      if (s == 0) {
        count = le16(sh + 4);
        if (count == 0 || count > kD88MaxSectors) return {Fault::kBadSectorHeader, t, count};
      }
      const uint32_t length = le16(sh + 0x0E);
      if (length == 0 || length > kD88MaxSectorBytes) return {Fault::kBadSectorHeader, t, length};
      if (said - at - kD88SectorHeader < length) return {Fault::kSectorOutside, t, at};
      track.push_back(Sector{sh[2], at + kD88SectorHeader, length});
      at += kD88SectorHeader + length;
    }
    // A stable sort keeps sectors with equal record numbers in their stored order.
    std::stable_sort(track.begin(), track.end(),
                     [](const Sector& a, const Sector& b) { return a.record < b.record; });
    for (const Sector& s : track) {
      if (!disk.extents.empty()) {
        Extent& last = disk.extents.back();
        if (last.file_offset + last.length == s.file_offset) {
          last.length += s.length;
          disk_offset += s.length;
          continue;
        }
      }
      // Extents are appended with rising disk offsets and no gaps, as read_disk's search and its
      // step to the next extent require.
      disk.extents.push_back(Extent{disk_offset, s.file_offset, s.length});
      disk_offset += s.length;
    }
  }
  disk.size = disk_offset;
  return {};
}

}  // namespace

std::shared_ptr<ImageBytes> image_in_memory(std::string bytes) {
  return std::make_shared<MemoryBytes>(std::move(bytes));
}

std::shared_ptr<ImageBytes> image_file(const std::string& host_path, std::string& why) {
  host_file::Failure failure;
  const int fd = host_file::open_existing(host_path, false, false, failure);
  if (fd < 0) {
    why = failure.reason.empty() ? "no such file" : failure.reason;
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  // FileBytes takes over the descriptor here; the failure path above has to close it itself.
  return std::make_shared<FileBytes>(fd, static_cast<uint64_t>(st.st_size));
}

Problem open_disk(std::shared_ptr<ImageBytes> bytes, Disk& disk) {
  disk = Disk{};
  disk.bytes = std::move(bytes);
  const uint64_t file_size = disk.bytes->size();
  // Zero-filled, so the fields of an image shorter than this read as 0.
  uint8_t h[kD88Header] = {};
  const size_t head = static_cast<size_t>(std::min<uint64_t>(file_size, sizeof h));
  if (!disk.bytes->read(0, head, h)) return {Fault::kUnreadable, 0, 0};
  // The comparison takes in the signature's closing zero byte, 15 bytes in all. It goes first
  // because it is the only test on a fixed text; the next two judge by plausible values.
  if (file_size >= kNhdHeaderFields && std::memcmp(h, kNhdSignature, sizeof kNhdSignature) == 0)
    return open_nhd(h, disk);
  if (looks_like_hdi(h, file_size)) return open_hdi(h, disk);
  if (looks_like_d88(h, file_size)) return open_d88(h, disk);
  // Anything unrecognised is accepted as plain sectors, so finding no file system in it is left to
  // the caller.
  disk.container = Container::kRaw;
  one_extent(disk, 0, file_size);
  return {};
}

bool read_disk(const Disk& disk, uint64_t offset, size_t n, uint8_t* out) {
  if (offset > disk.size || n > disk.size - offset) return false;
  // With extents at 0 and 8192, offset 9000 finds the end of the list and steps back to the second
  // extent, 808 bytes in.
  auto it = std::upper_bound(disk.extents.begin(), disk.extents.end(), offset,
                             [](uint64_t off, const Extent& e) { return off < e.disk_offset; });
  if (it == disk.extents.begin()) return n == 0;
  --it;
  while (n > 0) {
    if (it == disk.extents.end()) return false;
    const uint64_t within = offset - it->disk_offset;
    // A read that crosses an extent's end is split there. If a later piece fails, out already
    // holds the earlier ones.
    const size_t take = static_cast<size_t>(std::min<uint64_t>(n, it->length - within));
    if (!disk.bytes->read(it->file_offset + within, take, out)) return false;
    out += take;
    offset += take;
    n -= take;
    ++it;
  }
  return true;
}

}  // namespace pc98::disk
