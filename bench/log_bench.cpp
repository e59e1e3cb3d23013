// Benchmarks of the call-log reading: a field's seek and read, the decimal
// conversion, and the whole monthly aggregation over logs of growing size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "program/app/aggregation.h"
#include "program/app/call_log.h"
#include "program/app/decimal.h"
#include "program/app/stats.h"
#include "pc98/libc.h"
#include "pc98/dos_path.h"
#include "pc98/machine.h"

namespace {

namespace fs = std::filesystem;
namespace libc = pc98::libc;

// A log of n records, a month every 80 records, every fee above 0 so that
// both passes read the whole file; kept in a scratch directory of its own.
fs::path make_log(long n) {
  const fs::path dir = fs::temp_directory_path() /
                       ("rukosa-log-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n));
  fs::create_directories(dir);
  const fs::path file = dir / "TELFEE.TEL";
  if (fs::exists(file) && fs::file_size(file) == static_cast<uintmax_t>(56 * n)) return dir;
  std::ofstream out(file, std::ios::binary);
  std::string rec;
  for (long k = 0; k < n; ++k) {
    char text[64];
    std::snprintf(text, sizeof text, "%04ld/%02ld/%02ld %02ld:00:00 00:%02ld:%02ld  %4ld",
                  1996 + k / 960, k / 80 % 12 + 1, k / 3 % 28 + 1, k % 24, k % 60, k * 7 % 60,
                  10 * (1 + k % 30));
    rec = text;
    rec.resize(54, ' ');
    rec += "\r\n";
    out << rec;
  }
  return dir;
}

// The machine reset with drive A: on the log's directory and the log open.
void open_log(const fs::path& dir) {
  pc98::machine_reset();
  call_log_reset();
  pc98::map_drive('A', dir.string());
  log_stream = libc::fopen("A:\\TELFEE.TEL", "r");
  if (log_stream == nullptr) std::abort();
}

void remove_log(const fs::path& dir) {
  pc98::machine_reset();
  call_log_reset();
  fs::remove_all(dir);
}

// One record: a seek to its span of fields and a read of it, as the
// aggregation reads every record.
void BM_ReadRecord(benchmark::State& state) {
  const long records = 100000;
  const fs::path dir = make_log(records);
  open_log(dir);
  long i = 0;
  LogRecord r;
  for (auto _ : state) {
    read_log_record(log_stream, i, r);
    benchmark::DoNotOptimize(r);
    if (++i == records) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  remove_log(dir);
}
BENCHMARK(BM_ReadRecord);

// A four-byte fee field as the log holds it.
void BM_DecimalField(benchmark::State& state) {
  // "  40", " 120", "9999", "   0" as the log field reader hands them over.
  const uint64_t fields[4] = {0x30342020, 0x30323120, 0x39393939, 0x30202020};
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(decimal_value(fields[k++ & 3], 4));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecimalField);

// The whole aggregation: both passes over a log of range(0) records.
void BM_AggregateMonth(benchmark::State& state) {
  const long records = state.range(0);
  const fs::path dir = make_log(records);
  open_log(dir);
  for (auto _ : state) {
    stats = MonthlyStats{};
    stats.month = 3;
    aggregate_month();
    benchmark::DoNotOptimize(stats);
  }
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["ns_per_record"] = benchmark::Counter(
      static_cast<double>(state.iterations() * records),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  remove_log(dir);
}
BENCHMARK(BM_AggregateMonth)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
