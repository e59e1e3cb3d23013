// The PC-98 partition table and the choice of a volume in an image.
#include "pc98/disk_volume.h"

#include <algorithm>
#include <utility>

namespace pc98::disk {
namespace {

constexpr int kEntries = 16;
constexpr uint32_t kEntryBytes = 32;
constexpr size_t kBootSectorPeek = 64;  // what looks_like_boot_sector reads

// Geometries tried, as sectors a track and heads, when a raw image states
// none: those of the usual emulator and SCSI images.
constexpr std::pair<uint32_t, uint32_t> kRawGeometries[] = {
    {17, 8}, {33, 8}, {32, 8}, {63, 16}, {32, 16}, {17, 4}, {63, 8}, {26, 8}};

struct RawEntry {
  uint8_t mid, sid;
  uint8_t start_sector, start_head;
  uint16_t start_cylinder;
  uint16_t end_cylinder;
  std::string name;
};

uint64_t chs(uint64_t cylinder, uint64_t head, uint64_t sector, const Disk& d) {
  return ((cylinder * d.heads + head) * d.sectors + sector) * d.sector_size;
}

bool boot_sector_at(const Disk& disk, uint64_t offset) {
  uint8_t s[kBootSectorPeek];
  return read_disk(disk, offset, sizeof s, s) && looks_like_boot_sector(s);
}

// The used entries of the table in the disk's second sector, when the
// first ends with the 55AAh mark.
bool read_table(const Disk& disk, uint32_t sector_size, std::vector<RawEntry>& entries) {
  entries.clear();
  uint8_t mark[2];
  const uint32_t mark_at = std::min<uint32_t>(sector_size, 512) - 2;
  if (!read_disk(disk, mark_at, 2, mark) || mark[0] != 0x55 || mark[1] != 0xAA) return false;
  uint8_t table[kEntries * kEntryBytes];
  if (!read_disk(disk, sector_size, sizeof table, table)) return false;
  for (int i = 0; i < kEntries; ++i) {
    const uint8_t* e = table + i * kEntryBytes;
    if (e[0] == 0 && e[1] == 0) continue;
    std::string name(reinterpret_cast<const char*>(e + 16), 16);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    entries.push_back(RawEntry{e[0], e[1], e[8], e[9], le16(e + 10), le16(e + 14), name});
  }
  return !entries.empty();
}

}  // namespace

Problem read_partitions(Disk& disk, std::vector<Partition>& partitions) {
  partitions.clear();
  std::vector<RawEntry> entries;
  const bool stated = disk.sector_size != 0 && disk.sectors != 0 && disk.heads != 0;
  bool found = false;
  for (uint32_t size : {512u, 256u, 1024u}) {
    if (stated && size != disk.sector_size) continue;
    if (!read_table(disk, size, entries)) continue;
    if (stated) {
      found = true;
      break;
    }
    for (const auto& [sectors, heads] : kRawGeometries) {
      Disk d = disk;
      d.sector_size = size;
      d.sectors = sectors;
      d.heads = heads;
      const bool fits = std::any_of(entries.begin(), entries.end(), [&](const RawEntry& e) {
        return boot_sector_at(d, chs(e.start_cylinder, e.start_head, e.start_sector, d));
      });
      if (fits) {
        disk.sector_size = size;
        disk.sectors = sectors;
        disk.heads = heads;
        found = true;
        break;
      }
    }
    if (found) break;
  }
  if (!found) return {};
  for (size_t i = 0; i < entries.size(); ++i) {
    const RawEntry& e = entries[i];
    Partition p;
    p.number = static_cast<int>(i) + 1;
    p.mid = e.mid;
    p.sid = e.sid;
    p.name = e.name;
    p.offset = chs(e.start_cylinder, e.start_head, e.start_sector, disk);
    p.end = chs(uint64_t{e.end_cylinder} + 1, 0, 0, disk);
    // An entry inside the first cylinder's table, outside its track, ending
    // before it begins or starting past the disk names no partition.
    if (e.start_sector >= disk.sectors || e.start_head >= disk.heads || p.offset == 0 ||
        e.end_cylinder < e.start_cylinder || p.offset >= disk.size)
      return {Fault::kAbsurdPartition, static_cast<uint64_t>(p.number), 0};
    p.end = std::min(p.end, disk.size);  // an image may stop after its last partition's data
    for (const Partition& q : partitions)
      if (p.offset < q.end && q.offset < p.end)
        return {Fault::kOverlappingPartitions, static_cast<uint64_t>(q.number),
                static_cast<uint64_t>(p.number)};
    partitions.push_back(p);
  }
  return {};
}

Problem open_volume(std::shared_ptr<ImageBytes> bytes, int number, Volume& volume) {
  Disk disk;
  if (Problem p = open_disk(std::move(bytes), disk)) return p;
  if (boot_sector_at(disk, 0)) {
    if (number > 0) return {Fault::kNoSuchPartition, static_cast<uint64_t>(number), 0};
    return mount_fat(disk, 0, disk.size, volume);
  }
  // A floppy of a standard size whose boot sector holds no parameters (its
  // second sector is the FAT, which no partition table is looked for in).
  uint8_t standard[64];
  const bool hard_disk = disk.container == Container::kHdi || disk.container == Container::kNhd;
  if (!hard_disk && standard_floppy_boot_sector(disk.size, standard)) {
    if (number > 0) return {Fault::kNoSuchPartition, static_cast<uint64_t>(number), 0};
    return mount_fat(disk, 0, disk.size, volume);
  }
  std::vector<Partition> partitions;
  if (Problem p = read_partitions(disk, partitions)) return p;
  if (partitions.empty()) return {Fault::kUnknownFormat, 0, 0};
  for (const Partition& p : partitions) {
    if (number > 0 ? p.number != number : !boot_sector_at(disk, p.offset)) continue;
    Problem problem = mount_fat(disk, p.offset, p.end - p.offset, volume);
    volume.partition = p.number;
    return problem;
  }
  if (number > 0) return {Fault::kNoSuchPartition, static_cast<uint64_t>(number), partitions.size()};
  return {Fault::kNoPartition, partitions.size(), 0};
}

}  // namespace pc98::disk
