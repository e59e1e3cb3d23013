// The call log read from a 40 MB PC-98 hard-disk image against the same log
// read from a host file: opening the image, mounting its volume and listing
// its logs, then the program's open and its monthly aggregation through the
// drive; the host file's open and aggregation beside it. Needs mtools.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "pc98/disk_drive.h"
#include "pc98/disk_volume.h"
#include "pc98/dos_path.h"
#include "pc98/libc.h"
#include "pc98/machine.h"
#include "program/app/aggregation.h"
#include "program/app/call_log.h"
#include "program/app/stats.h"
#include "pc98/charset.h"
#include "tests/support/disk_images.h"

namespace {

namespace fs = std::filesystem;
namespace libc = pc98::libc;

const std::string kLog = std::string(RUKOSA_SOURCE_DIR) + "/examples/TELFEE.TEL";

// A 40 MB disk of 256-byte sectors (33 a track, 8 heads) whose FAT16 volume
// of 1024-byte sectors holds the log in \NIFTY among a few dozen other files.
const fs::path& image_path() {
  static const fs::path path = [] {
    std::vector<test_disk::Item> items = {{"NIFTY", ""}, {"NIFTY/TELFEE.TEL", kLog}, {"DOS", ""}, {"TOOLS", ""}};
    for (int i = 0; i < 40; ++i) items.push_back({(i % 2 ? "DOS/F" : "TOOLS/F") + std::to_string(i) + ".COM", kLog});
    const std::string volume = test_disk::make_volume({1024, 40 * 1024 - 200, 2}, items);
    const size_t cylinder = 256 * 33 * 8;
    const auto end = static_cast<uint16_t>((volume.size() + cylinder - 1) / cylinder);
    const std::string disk = test_disk::pc98_disk({{volume, 1, end}}, 256, 33, 8, end + 1u);
    const fs::path p = test_disk::scratch() / "bench40.hdi";
    test_disk::write_file(p, test_disk::hdi(disk, 256, 33, 8));
    return p;
  }();
  return path;
}

// Open, mount and list: what --log=disk.hdi does before the program runs.
void BM_ImageListLogs(benchmark::State& state) {
  const std::string path = image_path().string();
  for (auto _ : state) {
    std::string why;
    auto bytes = pc98::disk::image_file(path, why);
    auto volume = std::make_shared<pc98::disk::Volume>();
    if (!bytes || pc98::disk::open_volume(bytes, 0, *volume)) std::abort();
    int logs = 0;
    for (const auto& e : volume->entries) logs += pc98::sjis_fold_case(e.name) == "TELFEE.TEL";
    benchmark::DoNotOptimize(logs);
  }
  state.counters["image_MB"] = static_cast<double>(fs::file_size(image_path())) / 1e6;
}
BENCHMARK(BM_ImageListLogs)->Unit(benchmark::kMillisecond);

// The program's open of the log and one aggregation, from the image or the host file.
void open_and_aggregate(bool from_image) {
  pc98::machine_reset();
  call_log_reset();
  if (from_image) {
    std::string why;
    auto volume = std::make_shared<pc98::disk::Volume>();
    if (pc98::disk::open_volume(pc98::disk::image_file(image_path().string(), why), 0, *volume)) std::abort();
    pc98::map_image_drive('A', volume);
    log_stream = libc::fopen("A:\\NIFTY\\TELFEE.TEL", "r");
  } else {
    pc98::map_drive('A', fs::path(kLog).parent_path().string());
    log_stream = libc::fopen("A:\\TELFEE.TEL", "r");
  }
  if (log_stream == nullptr) std::abort();
  stats = MonthlyStats{};
  stats.month = 3;
  aggregate_month();
  benchmark::DoNotOptimize(stats);
}

void BM_LogFromHostFile(benchmark::State& state) {
  for (auto _ : state) open_and_aggregate(false);
}
BENCHMARK(BM_LogFromHostFile)->Unit(benchmark::kMillisecond);

void BM_LogFromImage(benchmark::State& state) {
  for (auto _ : state) open_and_aggregate(true);
}
BENCHMARK(BM_LogFromImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
