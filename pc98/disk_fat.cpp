// FAT12 and FAT16: the boot sector's parameters, the first FAT in memory,
// and the directory tree read once with every chain checked, so that a
// damaged volume is refused with the first fault found and never read in
// circles or outside itself.
#include "pc98/disk_fat.h"

#include "pc98/charset.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace pc98::disk {
namespace {

// Mounts a FAT volume by checking the boot sector, loading the first FAT and building a flat list
// of entries linked by parent index. mount_fat works out where the FAT, root and data areas lie
// and hands them to Mounter, which reads directories breadth first and turns each file's cluster
// chain into byte runs on the disk. Every cluster gets at most one owner, and that single table
// exposes loops, crossed chains and directories inside themselves. find_entry and read_entry then
// work from the finished list, without going back to the FAT.
constexpr uint32_t kEntryBytes = 32;
constexpr uint8_t kAttrLongName = 0x0F;
constexpr uint8_t kAttrVolumeLabel = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint32_t kFat12Limit = 4085;   // fewer clusters: FAT12
constexpr uint32_t kFat16Limit = 65525;  // fewer clusters: FAT16


struct Bpb {
  uint32_t sector_size, cluster_sectors, reserved, fats, root_entries, total, fat_sectors;
};

Bpb read_bpb(const uint8_t* s) {
  // A zero 16-bit sector count at 13h means that the count stands in the 32-bit field at 20h, for
  // volumes too large for 16 bits.
  const uint32_t total16 = le16(s + 0x13);
  return Bpb{le16(s + 0x0B), s[0x0D],        le16(s + 0x0E),
             s[0x10],        le16(s + 0x11), total16 != 0 ? total16 : le32(s + 0x20),
             le16(s + 0x16)};
}

// n & (n - 1) clears the lowest set bit: 8 & 7 leaves 0, but 12 & 11 leaves 8. Zero is refused
// separately, because it would pass that test.
bool power_of_two(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// The FAT's entry for a cluster.
uint32_t fat_next(const std::vector<uint8_t>& fat, int bits, uint32_t cluster) {
  if (bits == 16) return le16(&fat[2 * size_t{cluster}]);
  // FAT12 packs two entries into three bytes, so an entry starts at one and a half times its
  // number. Cluster 4 takes the low 12 bits of the pair at byte 6, and cluster 5 the high 12 bits
  // of the pair at byte 7.
  const size_t at = cluster + cluster / 2;
  const uint32_t pair = le16(&fat[at]);
  return (cluster & 1) != 0 ? pair >> 4 : pair & 0xFFF;
}

// 8.3 name of a directory entry, blanks trimmed.
std::string entry_name(const uint8_t* e) {
  std::string base(reinterpret_cast<const char*>(e), 8);
  std::string ext(reinterpret_cast<const char*>(e + 8), 3);
  // An E5h in the first byte marks a deleted entry, so a live name that starts with that Shift-JIS
  // lead byte is stored with 05h instead.
  if (static_cast<uint8_t>(base[0]) == 0x05) base[0] = static_cast<char>(0xE5);  // a name that begins E5h
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  return ext.empty() ? base : base + "." + ext;
}

// Whether a name's part (blanks trimmed) is one DOS can name: no control
// character, none of the characters that separate or match names, and no
// first byte of a two-byte character without its second.
bool dos_can_name(const std::string& part) {
  for (size_t i = 0; i < part.size(); ++i) {
    const auto c = static_cast<uint8_t>(part[i]);
    // The second byte is skipped untested: it may equal "\" (5Ch) or "|" (7Ch) and is still part
    // of a character.
    if (sjis_is_lead(c)) {
      if (++i == part.size()) return false;
      continue;
    }
    if (c < 0x20 || std::string_view("\"*+,./:;<=>?[\\]|").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  }
  return true;
}

bool entry_name_ok(const std::string& name) {
  // The split is at the first dot, so a dot left inside the extension part is refused: a base
  // "A.B" with extension "C" gives "A.B.C", whose rest "B.C" fails. A blank base with an extension
  // gives a leading dot and fails too.
  const size_t dot = name.find('.');
  if (dot == 0 || name.empty()) return false;
  return dos_can_name(name.substr(0, dot)) &&
         (dot == std::string::npos || dos_can_name(name.substr(dot + 1)));
}

// Fills the entries of one volume. The volume's disk, cluster_size, clusters and fat_bits must be
// set before construction, because owner_ is sized from the cluster count, with two spare slots so
// that a cluster number, which starts at 2, can index it directly.
class Mounter {
 public:
  Mounter(Volume& v, const Bpb& b, uint64_t fat_offset, uint64_t root_offset, uint64_t data_offset)
      : v_(v), bpb_(b), fat_offset_(fat_offset), root_offset_(root_offset), data_offset_(data_offset),
        owner_(size_t{v.clusters} + 2, -1) {}

  Problem run() {
    // The two reserved entries at the front are counted in. FAT12 rounds a half byte up: 101
    // clusters make 103 entries, 309 half-entries of 4 bits, thus 155 bytes.
    const size_t fat_bytes = v_.fat_bits == 16 ? (size_t{v_.clusters} + 2) * 2
                                               : ((size_t{v_.clusters} + 2) * 3 + 1) / 2;
    fat_.assign(fat_bytes + 1, 0);
    if (!read_disk(v_.disk, fat_offset_, fat_bytes, fat_.data())) return {Fault::kUnreadable, fat_offset_, 0};
    // The root is entry 0 with parent -1. Its bytes lie in a fixed area before the data clusters,
    // so its run is set here instead of coming from a chain, and it owns no cluster.
    v_.entries.assign(1, FatEntry{"", "\\", true, 0, -1, {}});
    // Directories are read in the order found; a directory's entries are
    // added after it, so the walk ends when it reaches the end of the list.
    dir_runs_.assign(1, {{root_offset_, uint64_t{bpb_.root_entries} * kEntryBytes}});
    // Entries are reached by index and the size is read anew each turn, because read_directory
    // grows the vector. The growth is bounded: every subdirectory must claim at least one cluster
    // that nothing else holds.
    for (size_t d = 0; d < v_.entries.size(); ++d) {
      if (!v_.entries[d].directory) continue;
      if (Problem p = read_directory(static_cast<int>(d))) return p;
    }
    return {};
  }

 private:
  // Cluster 2 is the first in the data area: with clusters of 1024 bytes, cluster 5 lies 3072
  // bytes into it. The cluster must have passed walk_chain's range check, or c - 2 could wrap.
  uint64_t cluster_offset(uint32_t c) const { return data_offset_ + uint64_t{c - 2} * v_.cluster_size; }

  // Walks the chain from first for entry index `who`, claiming each cluster.
  Problem walk_chain(uint32_t first, int who, bool directory, std::vector<uint32_t>& chain) {
    const uint32_t highest = v_.clusters + 1;
    // Any value from the mark up ends a chain. The cluster limits keep the highest cluster at or
    // below FF5h for FAT12 and FFF5h for FAT16, so a free entry (0) or a bad-cluster mark (FF7h,
    // FFF7h) met in a chain fails the range check instead of being followed.
    const uint32_t end_mark = v_.fat_bits == 16 ? 0xFFF8 : 0xFF8;
    uint32_t c = first;
    const std::string& where = v_.entries[static_cast<size_t>(who)].path;
    for (;;) {
      // This test must precede the lookup in owner_, which it keeps within bounds.
      if (c < 2 || c > highest) return {Fault::kClusterOutOfRange, c, highest, where};
      const int claimed = owner_[c];
      // Meeting its own claim means the chain has come round: 2, 3, 2 stops at the second 2. Each
      // turn either returns or claims a new cluster, so the walk cannot outlast the cluster count.
      if (claimed == who) return {Fault::kChainLoops, c, 0, where};
      if (claimed >= 0) {
        // A directory whose chain runs into one above it holds itself.
        if (directory && is_ancestor(claimed, who)) return {Fault::kDirectoryLoop, c, 0, where};
        return {Fault::kChainsCross, c, 0, where};
      }
      owner_[c] = who;
      chain.push_back(c);
      const uint32_t next = fat_next(fat_, v_.fat_bits, c);
      if (next >= end_mark) return {};
      c = next;
    }
  }

  bool is_ancestor(int maybe, int of) const {
    // The climb begins at the entry itself and ends after the root, whose parent is -1.
    for (int p = of; p >= 0; p = v_.entries[static_cast<size_t>(p)].parent)
      if (p == maybe) return true;
    return false;
  }

  Problem read_directory(int dir) {
    // (A copy: the entries added below may move the list.)
    const std::vector<std::pair<uint64_t, uint64_t>> runs = dir_runs_[static_cast<size_t>(dir)];
    std::vector<uint8_t> bytes;
    std::unordered_set<std::string> names;  // folded, as DOS compares them
    for (const auto& [start, length] : runs) {
      bytes.resize(static_cast<size_t>(length));
      if (!read_disk(v_.disk, start, bytes.size(), bytes.data())) return {Fault::kUnreadable, start, 0};
      // Both the root area and a cluster are read in steps of 32 bytes, and a remainder too short
      // for an entry is left alone.
      for (size_t off = 0; off + kEntryBytes <= bytes.size(); off += kEntryBytes) {
        const uint8_t* e = bytes.data() + off;
        // Returning, not just leaving the inner loop, also drops the directory's later runs, which
        // may hold stale bytes.
        if (e[0] == 0x00) return {};  // the end of the directory
        // E5h marks a deleted entry. Entries skipped here or below never reach walk_chain, so
        // their clusters stay unclaimed and damage in their chains does not refuse the volume.
        if (e[0] == 0xE5 || e[11] == kAttrLongName || (e[11] & kAttrVolumeLabel) != 0) continue;
        // Following ".." would run into the parent's clusters and be reported as a loop.
        // find_entry answers both names from the parent links instead.
        if (e[0] == '.') continue;  // "." and ".."
        const std::string name = entry_name(e);
        if (!entry_name_ok(name)) continue;  // a name no DOS path can reach
        if (!names.insert(sjis_fold_case(name)).second) continue;  // DOS finds the first of a name
        if (Problem p = add_entry(dir, e)) return p;
      }
    }
    return {};
  }

  Problem add_entry(int dir, const uint8_t* e) {
    FatEntry f;
    f.name = entry_name(e);
    const std::string& parent_path = v_.entries[static_cast<size_t>(dir)].path;
    // The path must be built before the push_back below, which may move the vector and leave
    // parent_path dangling.
    f.path = (parent_path == "\\" ? "\\" : parent_path + "\\") + f.name;
    f.directory = (e[11] & kAttrDirectory) != 0;
    // A directory's length comes from its chain, so its size field is ignored.
    f.size = f.directory ? 0 : le32(e + 28);
    f.parent = dir;
    const uint32_t first = le16(e + 26);
    const int who = static_cast<int>(v_.entries.size());
    v_.entries.push_back(std::move(f));
    // The two lists grow together, so one index serves both; a file's slot stays empty.
    dir_runs_.resize(v_.entries.size());
    FatEntry& added = v_.entries.back();
    std::vector<uint32_t> chain;
    if (added.directory) {
      // Cluster 0 is the root's number: a directory that names it holds its own root.
      if (first == 0) return {Fault::kDirectoryLoop, 0, 0, added.path};
      if (Problem p = walk_chain(first, who, true, chain)) return p;
      std::vector<std::pair<uint64_t, uint64_t>> runs;
      for (uint32_t c : chain) runs.emplace_back(cluster_offset(c), v_.cluster_size);
      dir_runs_[static_cast<size_t>(who)] = std::move(runs);
      return {};
    }
    // An empty file needs no clusters, so its first-cluster field is not looked at.
    if (added.size == 0) return {};
    if (first == 0) return {Fault::kChainShort, 0, added.size, added.path};
    if (Problem p = walk_chain(first, who, false, chain)) return p;
    FatEntry& file = v_.entries[static_cast<size_t>(who)];
    // The chain may hold more than the file needs: 2500 bytes in three clusters of 1024 fit with
    // 572 to spare. Surplus clusters remain claimed, but get no run.
    const uint64_t held = uint64_t{chain.size()} * v_.cluster_size;
    if (held < file.size) return {Fault::kChainShort, held, file.size, file.path};
    uint64_t at = 0;
    for (uint32_t c : chain) {
      if (at >= file.size) break;
      const uint64_t take = std::min<uint64_t>(v_.cluster_size, file.size - at);
      const uint64_t disk_at = cluster_offset(c);
      // Neighbouring clusters join into one run. With clusters of 1024 bytes, a file of 2500 in
      // clusters 5, 6 and 9 gets a run of 2048 at file offset 0 and one of 452 at 2048. Only the
      // last piece can be short, so joining never bridges a gap.
      if (!file.runs.empty() && file.runs.back().disk_offset + file.runs.back().length == disk_at) {
        file.runs.back().length += take;
      } else {
        file.runs.push_back(Run{at, disk_at, take});
      }
      at += take;
    }
    return {};
  }

  Volume& v_;
  Bpb bpb_;
  uint64_t fat_offset_, root_offset_, data_offset_;
  std::vector<int> owner_;  // entry claiming each cluster, -1 for none
  std::vector<uint8_t> fat_;
  // Each directory's byte runs on the disk, by entry (empty for files).
  std::vector<std::vector<std::pair<uint64_t, uint64_t>>> dir_runs_;
};

}  // namespace

// Sets just the fields that read_bpb and looks_like_boot_sector use and zeroes the rest. When no
// size matches, out is left as it was.
bool standard_floppy_boot_sector(uint64_t size, uint8_t out[64]) {
  struct Format {
    uint64_t size;
    uint16_t sector_size;
    uint8_t cluster_sectors;
    uint16_t root_entries, total;
    uint8_t media;
    uint16_t fat_sectors;
  };
  static constexpr Format kFormats[] = {
      {1261568, 1024, 1, 192, 1232, 0xFE, 2},  // 2HD: 77 x 2 x 8 of 1024 bytes
      {1474560, 512, 1, 224, 2880, 0xF0, 9},   // 2HD: 80 x 2 x 18 of 512
      {1228800, 512, 1, 224, 2400, 0xF9, 7},   // 2HC: 80 x 2 x 15 of 512
      {737280, 512, 2, 112, 1440, 0xF9, 3},    // 2DD: 80 x 2 x 9 of 512
      {655360, 512, 2, 112, 1280, 0xFB, 2},    // 2DD: 80 x 2 x 8 of 512
  };
  for (const Format& f : kFormats) {
    if (f.size != size) continue;
    std::fill(out, out + 64, uint8_t{0});
    auto put16 = [&](size_t at, uint16_t v) {
      out[at] = static_cast<uint8_t>(v & 0xFF);
      out[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put16(0x0B, f.sector_size);
    out[0x0D] = f.cluster_sectors;
    put16(0x0E, 1);  // reserved sectors: the boot sector
    out[0x10] = 2;   // FATs
    put16(0x11, f.root_entries);
    put16(0x13, f.total);
    out[0x15] = f.media;
    put16(0x16, f.fat_sectors);
    return true;
  }
  return false;
}

bool looks_like_boot_sector(const uint8_t* s) {
  const Bpb b = read_bpb(s);
  const uint8_t media = s[0x15];
  // mount_fat divides by the sector size and the sectors per cluster without testing them, so both
  // must be refused here when zero.
  return (b.sector_size == 256 || b.sector_size == 512 || b.sector_size == 1024 ||
          b.sector_size == 2048 || b.sector_size == 4096) &&
         power_of_two(b.cluster_sectors) && b.reserved >= 1 && b.fats >= 1 && b.fats <= 4 &&
         b.root_entries >= 1 && b.total != 0 && b.fat_sectors != 0 && media >= 0xF0;
}

Problem mount_fat(const Disk& disk, uint64_t offset, uint64_t length, Volume& volume) {
  // The reset also puts partition back to 0, so a caller that numbers partitions must set it after
  // mounting. After a failure the volume may be partly filled.
  volume = Volume{};
  volume.disk = disk;
  volume.offset = offset;
  uint8_t s[64];
  if (!read_disk(disk, offset, sizeof s, s)) return {Fault::kBadBootSector, offset, 0};
  // The standard parameters overwrite s, so they are tried only once its own have been rejected,
  // and only for a volume that is the whole disk. read_bpb below then reads whichever set is in s.
  if (!looks_like_boot_sector(s) &&
      !(offset == 0 && length == disk.size && standard_floppy_boot_sector(disk.size, s)))
    return {Fault::kBadBootSector, offset, 0};
  const Bpb b = read_bpb(s);
  // Root entries are rounded up to whole sectors. On the 1261568-byte floppy, 192 entries take 6
  // sectors of 1024, data starts at sector 1 + 2 * 2 + 6 = 11, and 1232 - 11 leaves 1221 clusters,
  // so FAT12.
  const uint64_t root_sectors = (uint64_t{b.root_entries} * kEntryBytes + b.sector_size - 1) / b.sector_size;
  const uint64_t data_sector = b.reserved + uint64_t{b.fats} * b.fat_sectors + root_sectors;
  // Must come before the subtraction below, which would wrap if the data area began past the last
  // sector.
  if (data_sector >= b.total) return {Fault::kBadBootSector, offset, 0};
  const uint64_t clusters = (b.total - data_sector) / b.cluster_sectors;
  if (clusters == 0) return {Fault::kBadBootSector, offset, 0};
  if (clusters >= kFat16Limit) return {Fault::kUnsupportedFat, clusters, 0};
  volume.sector_size = b.sector_size;
  volume.cluster_size = b.sector_size * b.cluster_sectors;
  volume.clusters = static_cast<uint32_t>(clusters);
  volume.fat_bits = clusters < kFat12Limit ? 12 : 16;
  // The FAT must have an entry for every cluster plus the two reserved ones, or Mounter would read
  // past it into whatever follows.
  const uint64_t fat_capacity = uint64_t{b.fat_sectors} * b.sector_size * 8 / volume.fat_bits;
  if (fat_capacity < clusters + 2) return {Fault::kBadBootSector, offset, 0};
  const uint64_t bytes = uint64_t{b.total} * b.sector_size;
  // The inner min makes the room 0, not a wrapped huge number, when offset lies beyond the disk.
  const uint64_t room = std::min(length, disk.size - std::min(disk.size, offset));
  if (bytes > room) return {Fault::kVolumePastEnd, bytes, room};
  const uint64_t fat_offset = offset + uint64_t{b.reserved} * b.sector_size;
  const uint64_t root_offset = fat_offset + uint64_t{b.fats} * b.fat_sectors * b.sector_size;
  const uint64_t data_offset = offset + data_sector * b.sector_size;
  Mounter m(volume, b, fat_offset, root_offset, data_offset);
  return m.run();
}

int find_entry(const Volume& volume, const std::string& path) {
  if (volume.entries.empty()) return -1;
  std::vector<std::string> names;
  std::string name;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<uint8_t>(path[i]);
    // A pair is copied whole, since its second byte may be 5Ch and must not split the name.
    if (sjis_is_lead(c) && i + 1 < path.size()) {
      name.push_back(path[i]);
      name.push_back(path[++i]);
    } else if (c == '\\' || c == '/') {
      // Empty names are dropped, so leading, doubled and trailing separators do not matter, and a
      // path with no names gives the root, entry 0.
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name.push_back(path[i]);
    }
  }
  if (!name.empty()) names.push_back(name);
  int at = 0;
  for (const std::string& n : names) {
    if (n == ".") continue;
    if (n == "..") {
      // At the root ".." stays where it is.
      if (volume.entries[static_cast<size_t>(at)].parent >= 0) at = volume.entries[static_cast<size_t>(at)].parent;
      continue;
    }
    if (!volume.entries[static_cast<size_t>(at)].directory) return -1;
    const std::string wanted = sjis_fold_case(n);
    int found = -1;
    for (size_t i = 1; i < volume.entries.size(); ++i) {
      const FatEntry& e = volume.entries[i];
      // Folding matches the one read_directory used to drop duplicates, so at most one child can
      // match.
      if (e.parent == at && sjis_fold_case(e.name) == wanted) {
        found = static_cast<int>(i);
        break;
      }
    }
    if (found < 0) return -1;
    at = found;
  }
  return at;
}

long read_entry(const Volume& volume, const FatEntry& file, uint64_t offset, size_t n, uint8_t* out) {
  if (file.directory || offset >= file.size) return 0;
  n = static_cast<size_t>(std::min<uint64_t>(n, file.size - offset));
  // Finds the first run that starts after offset; the one before it holds the byte. With runs at 0
  // and 2048, offset 2100 steps back to the second, 52 bytes in.
  auto it = std::upper_bound(file.runs.begin(), file.runs.end(), offset,
                             [](uint64_t off, const Run& r) { return off < r.file_offset; });
  if (it == file.runs.begin()) return -1;
  --it;
  size_t done = 0;
  while (done < n && it != file.runs.end()) {
    // Runs follow one another without gaps in the file, so this is 0 for every run after the
    // first.
    const uint64_t within = offset + done - it->file_offset;
    const size_t take = static_cast<size_t>(std::min<uint64_t>(n - done, it->length - within));
    if (!read_disk(volume.disk, it->disk_offset + within, take, out + done)) return -1;
    done += take;
    ++it;
  }
  return static_cast<long>(done);
}

}  // namespace pc98::disk
