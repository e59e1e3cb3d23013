// Test disk images: mtools makes and reads the FAT volumes; the containers,
// the PC-98 partition table and D88's sector headers are written here.
#include "tests/support/disk_images.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/child_wait.h"
#include "tests/support/scratch_dir.h"

namespace test_disk {
namespace {

// Applies separately to reading a tool's output and to waiting for its exit, so one run can take
// up to twice this long.
constexpr int kToolSeconds = 60;

// The smallest n for which 128 << n reaches the sector size: 256 gives 1, 512 gives 2, 1024 gives
// 3. A size between two powers rounds up.
uint32_t size_code(uint32_t sector_size) {
  uint32_t code = 0;
  while ((128u << code) < sector_size) ++code;
  return code;
}

// mtools with its checks of geometry off (the volumes here are not real
// floppies) and Shift-JIS as the code page of short names.
void mtools_environment() {
  // The static's initializer runs once per process. It sets the variables in the parent, so every
  // tool forked later inherits them.
  static bool done = [] {
    const std::filesystem::path rc = scratch() / "mtoolsrc";
    write_file(rc, "default_codepage=932\n");
    ::setenv("MTOOLSRC", rc.c_str(), 1);
    ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
    return true;
  }();
  (void)done;
}

std::filesystem::path unique_file(const char* stem) {
  static int counter = 0;
  return scratch() / (std::string(stem) + std::to_string(++counter) + ".img");
}

// Little-endian. The bytes go through uint8_t first, because a char of 0x80 or more could
// sign-extend and spoil the upper half.
uint16_t get16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}

// The header HDI and FDI share, differing only in type. header_size must be at least 32 to hold
// the last field; bytes not written stay zero.
std::string container_header(uint32_t type, uint32_t header_size, const std::string& disk,
                             uint32_t sector_size, uint32_t sectors, uint32_t heads) {
  std::string h(header_size, '\0');
  // Whole cylinders only, a remainder is dropped: 1261568 bytes at 1024 x 8 x 2 make 77. The
  // product is taken in 64 bits so large geometries do not wrap.
  const uint32_t cylinders = static_cast<uint32_t>(disk.size() / (uint64_t{sector_size} * sectors * heads));
  put32(h, 4, type);
  put32(h, 8, header_size);
  put32(h, 12, static_cast<uint32_t>(disk.size()));
  put32(h, 16, sector_size);
  put32(h, 20, sectors);
  put32(h, 24, heads);
  put32(h, 28, cylinders);
  return h;
}

}  // namespace

const std::filesystem::path& scratch() {
  // One for the process, removed when it ends (a child that only runs a
  // tool ends by _exit and leaves it alone).
  static const test_support::ScratchDir dir("rukosa-disk");
  return dir.path();
}

// A file that cannot be opened reads as an empty string, with no error raised.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs the tool in a forked child with its standard output on a pipe; standard error stays the
// test's own. The status is the exit code, 127 when the tool could not be started, or -1 when it
// was killed or ran out of time.
ToolRun run_tool(const std::vector<std::string>& argv) {
  mtools_environment();
  int pipe_fds[2];
  // Close-on-exec keeps the two pipe ends out of the tool; the copy dup2 makes on descriptor 1
  // does not carry the flag and stays open.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_fds[1], 1);
    // The pointers borrow argv's strings, which live until exec replaces the process. execvp needs
    // the closing null.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  ToolRun r;
  // Read before waiting: a tool that fills the pipe blocks until someone reads, so waiting first
  // could hang both sides. The end is seen only because the parent has closed its own write end.
  r.out = test_support::read_to_end(pipe_fds[0], pid, kToolSeconds, argv[0].c_str());
  ::close(pipe_fds[0]);
  const int status = test_support::wait_child(pid, kToolSeconds, argv[0].c_str());
  r.status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

bool mtools_installed() { return run_tool({"mformat", "--version"}).status == 0; }

// Formats a temporary image, adds the items and returns the bytes. An item without a host file
// becomes a directory. Items are added in the order given, so a directory must come before what
// goes inside it.
std::string make_volume(const VolumeLayout& layout, const std::vector<Item>& items) {
  const std::string path = unique_file("volume").string();
  std::vector<std::string> format = {"mformat", "-i", path, "-C",
                                     "-T", std::to_string(layout.total_sectors),
                                     "-M", std::to_string(layout.sector_size),
                                     "-S", std::to_string(size_code(layout.sector_size)),
                                     "-h", "8", "-s", "17"};
  // 0 leaves the cluster size to mformat.
  if (layout.cluster_sectors != 0) {
    format.push_back("-c");
    format.push_back(std::to_string(layout.cluster_sectors));
  }
  format.push_back("::");
  EXPECT_EQ(run_tool(format).status, 0) << "mformat";
  for (const Item& item : items) {
    const std::string target = "::" + item.dos_path;
    const ToolRun r = item.host_file.empty() ? run_tool({"mmd", "-i", path, target})
                                             : run_tool({"mcopy", "-i", path, item.host_file, target});
    EXPECT_EQ(r.status, 0) << item.dos_path;
  }
  std::string bytes = read_file(path);
  std::filesystem::remove(path);
  return bytes;
}

// Works out the regions from the boot sector's fields: reserved sectors, the FAT copies, the root
// directory, then the data.
Layout layout_of(const std::string& v) {
  Layout l{};
  l.sector_size = get16(v, 0x0B);
  l.cluster_size = l.sector_size * static_cast<uint8_t>(v[0x0D]);
  l.fats = static_cast<uint8_t>(v[0x10]);
  l.fat_sectors = get16(v, 0x16);
  const uint32_t root_entries = get16(v, 0x11);
  uint32_t total = get16(v, 0x13);
  // A 16-bit total of 0 means the count is in the 32-bit field at 0x20.
  if (total == 0) total = get16(v, 0x20) | (uint32_t{get16(v, 0x22)} << 16);
  l.fat_offset = uint64_t{get16(v, 0x0E)} * l.sector_size;
  l.root_offset = l.fat_offset + uint64_t{l.fats} * l.fat_sectors * l.sector_size;
  // The root directory is rounded up to whole sectors: 100 entries take 3200 bytes, which is 4096
  // with 1024-byte sectors.
  l.data_offset = l.root_offset + (uint64_t{root_entries} * 32 + l.sector_size - 1) / l.sector_size * l.sector_size;
  const uint64_t clusters = (total - l.data_offset / l.sector_size) / static_cast<uint8_t>(v[0x0D]);
  // The FAT width follows from the cluster count alone: 4084 clusters are FAT12, 4085 are FAT16.
  l.bits = clusters < 4085 ? 12 : 16;
  return l;
}

// Tries each 32-byte slot from the root directory to the volume's end, so entries in
// subdirectories are found too. The name must be the 11 bytes as stored, padded with blanks and
// without the dot.
size_t find_entry(const std::string& volume, const std::string& name83) {
  const Layout l = layout_of(volume);
  for (size_t at = l.root_offset; at + 32 <= volume.size(); at += 32)
    if (volume.compare(at, 11, name83) == 0) return at;
  return std::string::npos;
}

uint16_t entry_cluster(const std::string& volume, size_t entry) { return get16(volume, entry + 26); }

uint32_t get_fat(const std::string& v, uint32_t cluster) {
  const Layout l = layout_of(v);
  if (l.bits == 16) return get16(v, l.fat_offset + 2 * size_t{cluster});
  // A FAT12 entry takes a byte and a half. Cluster 4 is the low 12 bits of the pair at byte 6,
  // cluster 5 the high 12 bits of the pair at byte 7.
  const uint32_t pair = get16(v, l.fat_offset + cluster + cluster / 2);
  return (cluster & 1) != 0 ? pair >> 4 : pair & 0xFFF;
}

void set_fat(std::string& v, uint32_t cluster, uint32_t value) {
  const Layout l = layout_of(v);
  // Every FAT copy gets the value, so the copies stay in agreement.
  for (uint32_t f = 0; f < l.fats; ++f) {
    const size_t base = l.fat_offset + size_t{f} * l.fat_sectors * l.sector_size;
    if (l.bits == 16) {
      put16(v, base + 2 * size_t{cluster}, value);
      continue;
    }
    const size_t at = base + cluster + cluster / 2;
    uint32_t pair = get16(v, at);
    // Keeps the four bits that belong to the neighbouring entry: writing 0xFFF over 0x1234 gives
    // 0xFFF4 for an odd cluster and 0x1FFF for an even one.
    pair = (cluster & 1) != 0 ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | (value & 0xFFF);
    put16(v, at, pair);
  }
}

std::vector<std::string> mtools_list(const std::string& image) {
  const ToolRun r = run_tool({"mdir", "-/", "-b", "-i", image, "::"});
  EXPECT_EQ(r.status, 0) << "mdir " << image;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string mtools_type(const std::string& image, const std::string& utf8_path) {
  const ToolRun r = run_tool({"mtype", "-i", image, "::" + utf8_path});
  EXPECT_EQ(r.status, 0) << "mtype " << utf8_path;
  return r.out;
}

std::string hdi(const std::string& disk, uint32_t sector_size, uint32_t sectors, uint32_t heads,
                uint32_t header_size) {
  return container_header(0, header_size, disk, sector_size, sectors, heads) + disk;
}

std::string fdi(const std::string& disk, uint32_t sector_size, uint32_t sectors, uint32_t heads,
                uint32_t header_size) {
  return container_header(0x90, header_size, disk, sector_size, sectors, heads) + disk;
}

std::string nhd(const std::string& disk, uint32_t sector_size, uint32_t sectors, uint32_t heads) {
  std::string h(512, '\0');
  h.replace(0, 14, "T98HDDIMAGE.R0");
  put32(h, 0x110, 512);
  put32(h, 0x114, static_cast<uint32_t>(disk.size() / (uint64_t{sector_size} * sectors * heads)));
  put16(h, 0x118, heads);
  put16(h, 0x11A, sectors);
  put16(h, 0x11C, sector_size);
  return h + disk;
}

// Each track is a run of sectors, each behind its own 16-byte header. With reversed they are
// stored last first but keep their numbers; with mixed the first two of each track become one of
// double size, so 8 sectors become 7.
std::string d88(const std::string& disk, uint32_t sector_size, uint32_t sectors, uint32_t heads,
                bool reversed, bool mixed) {
  const size_t track_bytes = size_t{sector_size} * sectors;
  const size_t tracks = disk.size() / track_bytes;
  std::string image(0x2B0, '\0');
  image.replace(0, 4, "TEST");
  image[0x1B] = 0x20;  // 2HD
  for (size_t t = 0; t < tracks; ++t) {
    // The image's size before the track is appended is the track's offset.
    put32(image, kD88TrackTable + 4 * t, static_cast<uint32_t>(image.size()));
    struct Piece {
      size_t offset;
      uint32_t size;
    };
    std::vector<Piece> pieces;
    for (uint32_t s = 0; s < sectors;) {
      const bool pair = mixed && s == 0 && sectors >= 2;
      const uint32_t size = pair ? 2 * sector_size : sector_size;
      pieces.push_back({t * track_bytes + size_t{s} * sector_size, size});
      s += pair ? 2 : 1;
    }
    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = reversed ? order.size() - 1 - i : i;
    for (size_t i : order) {
      std::string h(16, '\0');
      // Tracks alternate between heads: with 2 heads, track 5 is cylinder 2, head 1.
      h[0] = static_cast<char>(t / heads);
      h[1] = static_cast<char>(t % heads);
      // Numbered by place on the disk, not by order in the file, so a reversed track still reads
      // correctly by number.
      h[2] = static_cast<char>(i + 1);
      h[3] = static_cast<char>(size_code(pieces[i].size));
      put16(h, 4, static_cast<uint32_t>(pieces.size()));
      put16(h, 0x0E, pieces[i].size);
      image += h;
      image += disk.substr(pieces[i].offset, pieces[i].size);
    }
  }
  // The total size is known only once all tracks are in.
  put32(image, 0x1C, static_cast<uint32_t>(image.size()));
  return image;
}

std::string pc98_disk(const std::vector<PartitionSpec>& parts, uint32_t sector_size,
                      uint32_t sectors, uint32_t heads, uint32_t cylinders) {
  const size_t cylinder = size_t{sector_size} * sectors * heads;
  std::string disk(cylinder * cylinders, '\0');
  // The mark ends the first sector, but never lies past byte 511: it starts at 254 for 256-byte
  // sectors and at 510 for 512 or 1024.
  const size_t mark = std::min<size_t>(sector_size, 512) - 2;
  disk[mark] = static_cast<char>(0x55);
  disk[mark + 1] = static_cast<char>(0xAA);
  for (size_t i = 0; i < parts.size(); ++i) {
    const PartitionSpec& p = parts[i];
    const size_t e = table_entry(sector_size, static_cast<int>(i));
    disk[e] = static_cast<char>(p.mid);
    disk[e + 1] = static_cast<char>(p.sid);
    put16(disk, e + 6, p.start_cylinder);   // the IPL's place
    put16(disk, e + 10, p.start_cylinder);  // sector 0, head 0 of the start cylinder
    put16(disk, e + 14, p.end_cylinder);
    std::string name = p.name;
    // Padded or cut to exactly 16 bytes, so the replace does not shift the rest of the disk.
    name.resize(16, ' ');
    disk.replace(e + 16, 16, name);
    const size_t at = p.start_cylinder * cylinder;
    // A volume running past the disk's end is cut there, keeping the disk's size; a partition
    // starting beyond the end gets only its table entry.
    if (at < disk.size()) disk.replace(at, std::min(p.volume.size(), disk.size() - at), p.volume.substr(0, disk.size() - at));
  }
  return disk;
}

// Overwrites two existing bytes, low byte first, and drops bits above 16; the string must already
// reach at + 1.
void put16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& s, size_t at, uint32_t v) {
  put16(s, at, v & 0xFFFF);
  put16(s, at + 2, v >> 16);
}

}  // namespace test_disk
