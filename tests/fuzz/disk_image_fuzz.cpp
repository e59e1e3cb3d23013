// Any bytes as a disk image: the reader must end with a fault or a volume
// whose tree holds together, never read outside the image, and give every
// file's bytes from inside the disk.
//   input: the partition number asked for (low 2 bits of the first byte),
//          then the image's bytes.
#include <cstring>
#include <string>
#include <vector>

#include "pc98/disk_volume.h"
#include "pc98/charset.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The image in memory, with every read checked to lie inside it.
class CheckedBytes : public pc98::disk::ImageBytes {
 public:
  explicit CheckedBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t size() const override { return bytes_.size(); }
  bool read(uint64_t offset, size_t n, uint8_t* out) const override {
    FUZZ_CHECK(offset <= bytes_.size() && n <= bytes_.size() - offset, "a read outside the image");
    if (n > 0) std::memcpy(out, bytes_.data() + offset, n);
    return true;
  }

 private:
  std::string bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Reader in(data, size);
  const int number = in.u8() & 3;
  auto bytes = std::make_shared<CheckedBytes>(in.rest());
  pc98::disk::Volume v;
  const pc98::disk::Problem p = pc98::disk::open_volume(bytes, number, v);
  if (p) return 0;
  FUZZ_CHECK(!v.entries.empty() && v.entries[0].directory && v.entries[0].parent == -1, "no root");
  FUZZ_CHECK(v.fat_bits == 12 || v.fat_bits == 16, "FAT type");
  FUZZ_CHECK(number == 0 || v.partition == number, "another partition than asked for");
  uint64_t held = 0;
  std::vector<uint8_t> buffer;
  for (size_t i = 1; i < v.entries.size(); ++i) {
    const pc98::disk::FatEntry& e = v.entries[i];
    FUZZ_CHECK(e.parent >= 0 && static_cast<size_t>(e.parent) < i && v.entries[static_cast<size_t>(e.parent)].directory,
               "an entry's parent");
    uint64_t at = 0;
    for (const pc98::disk::Run& r : e.runs) {
      FUZZ_CHECK(r.file_offset == at && r.length > 0, "runs not end to end");
      FUZZ_CHECK(r.disk_offset >= v.offset && r.disk_offset <= v.disk.size && r.length <= v.disk.size - r.disk_offset,
                 "a run outside the disk");
      at += r.length;
    }
    FUZZ_CHECK(e.directory ? e.runs.empty() : at == e.size, "runs do not hold the file");
    held += at;
    buffer.resize(e.size);
    FUZZ_CHECK(pc98::disk::read_entry(v, e, 0, buffer.size(), buffer.data()) == static_cast<long>(e.size),
               "a file does not read whole");
    // The entry's own path finds an entry of the same path (names may repeat).
    const int found = pc98::disk::find_entry(v, e.path);
    FUZZ_CHECK(found > 0 && pc98::sjis_fold_case(v.entries[static_cast<size_t>(found)].path) ==
                                pc98::sjis_fold_case(e.path),
               "a path does not find its entry: " + e.path);
  }
  FUZZ_CHECK(held <= uint64_t{v.clusters} * v.cluster_size, "files hold more than the clusters");
  return 0;
}
