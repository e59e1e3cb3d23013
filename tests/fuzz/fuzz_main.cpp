// The driver of a harness in the test suite and in coverage runs: it replays
// files and directories of inputs and then runs a fixed number of mutations
// of them (same seed, same cases). Long runs link libFuzzer's own driver
// instead (-DRUKOSA_FUZZ=ON, tests/fuzz/fuzz.cmake).
//   fuzz_X [-runs=N] [-seed=S] [-max_len=L] FILE_OR_DIR...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"

namespace {

// Arguments that start with '-' are left to option(), so flags and paths may stand in any order.
// Directories are read one level deep, and a path that cannot be opened still gives one input, an
// empty one.
std::vector<std::vector<uint8_t>> load_inputs(int argc, char** argv, int first) {
  std::vector<std::vector<uint8_t>> inputs;
  for (int i = first; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(argv[i])) {
      for (const auto& e : std::filesystem::directory_iterator(argv[i]))
        if (e.is_regular_file()) files.push_back(e.path());
      // directory_iterator promises no order. Sorting fixes each input's index in the pool, which
      // the same seed needs to pick the same cases.
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(argv[i]);
    }
    for (const auto& f : files) {
      const std::string bytes = fuzz::read_file(f);
      inputs.emplace_back(bytes.begin(), bytes.end());
    }
  }
  return inputs;
}

// The name carries its '=', so the digits start right behind the match: "-runs=500" against
// "-runs=" parses "500". The first match wins, and text without digits gives 0.
long option(int argc, char** argv, const char* name, long fallback) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], name, n) == 0) return std::strtol(argv[i] + n, nullptr, 10);
  return fallback;
}

// A few classic mutations: bit flips, interesting bytes, inserts, deletes,
// copies within the input and splices with another input.
std::vector<uint8_t> mutate(const std::vector<std::vector<uint8_t>>& pool, std::mt19937& rng,
                            size_t max_len) {
  static const uint8_t interesting[] = {0x00, 0x01, 0x08, 0x09, 0x0A, 0x0D, 0x1B, 0x20,
                                        0x2D, 0x30, 0x39, 0x3B, 0x5B, 0x5C, 0x6D, 0x7F,
                                        0x80, 0x81, 0x9F, 0xA0, 0xE0, 0xFC, 0xFD, 0xFF};
  // An index in [0, n); for n == 0 it gives 0 without drawing, which avoids a division by zero.
  // Every draw advances rng, so adding or reordering draws changes all later cases of a seed.
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  std::vector<uint8_t> d = pool.empty() ? std::vector<uint8_t>{} : pool[pick(pool.size())];
  // One to eight edits are stacked, each working on the result of the one before.
  const int ops = 1 + static_cast<int>(rng() % 8);
  for (int k = 0; k < ops; ++k) {
    switch (rng() % 7) {
      case 0:
        if (!d.empty()) d[pick(d.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        if (!d.empty()) d[pick(d.size())] = interesting[pick(sizeof interesting)];
        break;
      case 2:
        if (!d.empty()) d[pick(d.size())] = static_cast<uint8_t>(rng());
        break;
      case 3: {
        // size + 1 lets the insertion point be the end, so this case also grows an empty input.
        const size_t at = pick(d.size() + 1), n = 1 + pick(16);
        std::vector<uint8_t> add(n);
        for (auto& b : add) b = rng() % 2 ? interesting[pick(sizeof interesting)] : static_cast<uint8_t>(rng());
        d.insert(d.begin() + static_cast<long>(at), add.begin(), add.end());
        break;
      }
      case 4:
        if (!d.empty()) {
          // The length stops at the end of the data and at 64: with 10 bytes and at = 7, n is 1 to
          // 3.
          const size_t at = pick(d.size()), n = 1 + pick(std::min<size_t>(d.size() - at, 64));
          d.erase(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at + n));
        }
        break;
      case 5:
        if (!d.empty()) {
          const size_t from = pick(d.size()), n = 1 + pick(std::min<size_t>(d.size() - from, 64));
          // The piece is copied out first because vector::insert must not be given iterators into
          // the vector it changes.
          const std::vector<uint8_t> piece(d.begin() + static_cast<long>(from),
                                           d.begin() + static_cast<long>(from + n));
          const size_t at = pick(d.size() + 1);
          d.insert(d.begin() + static_cast<long>(at), piece.begin(), piece.end());
        }
        break;
      default:
        if (!pool.empty()) {
          const auto& other = pool[pick(pool.size())];
          // Keeps the first cut bytes and appends the other input's tail: cut = 4 and from = 7 of
          // 10 bytes give 7 bytes. Either part may be empty.
          const size_t cut = pick(d.size() + 1), from = pick(other.size() + 1);
          d.resize(cut);
          d.insert(d.end(), other.begin() + static_cast<long>(from), other.end());
        }
        break;
    }
  }
  // Only mutated inputs are cut to max_len; the files are replayed at full length.
  if (d.size() > max_len) d.resize(max_len);
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  const long runs = option(argc, argv, "-runs=", 0);
  const long seed = option(argc, argv, "-seed=", 1);
  const long max_len = option(argc, argv, "-max_len=", 4096);
  const auto inputs = load_inputs(argc, argv, 1);
  for (const auto& in : inputs) {
    // Must come before the harness runs, since fail() saves whatever input was named last.
    fuzz::set_current_input(in.data(), in.size());
    LLVMFuzzerTestOneInput(in.data(), in.size());
  }
  // One generator serves all mutations, so a run with a larger -runs repeats the cases of a
  // shorter one first.
  std::mt19937 rng(static_cast<uint32_t>(seed));
  for (long i = 0; i < runs; ++i) {
    const auto d = mutate(inputs, rng, static_cast<size_t>(max_len));
    fuzz::set_current_input(d.data(), d.size());
    LLVMFuzzerTestOneInput(d.data(), d.size());
  }
  std::printf("%zu inputs replayed, %ld mutations run\n", inputs.size(), runs);
  return 0;
}
