// Shared pieces of the fuzz harnesses.
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "pc98/memory.h"

namespace fuzz {

namespace {
// Borrowed from the driver, not owned. While it is null, fail() prints its message but saves no
// file.
const uint8_t* g_input = nullptr;
size_t g_input_size = 0;
// Where the run was started; harnesses may change the current directory.
const std::filesystem::path g_start_dir = std::filesystem::current_path();
}  // namespace

void set_current_input(const uint8_t* data, size_t size) {
  g_input = data;
  g_input_size = size;
}

// The message goes out before the file is tried, so it appears even if the file cannot be opened.
// abort() runs no static destructors, which is why the scratch directory survives a failed check.
void fail(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", file, line, what.c_str());
  if (g_input != nullptr) {
    // Beside the run, for replaying: fuzz_X fuzz-failure.bin
    if (std::FILE* f = std::fopen((g_start_dir / "fuzz-failure.bin").c_str(), "wb")) {
      std::fwrite(g_input, 1, g_input_size, f);
      std::fclose(f);
      std::fprintf(stderr, "the input is in fuzz-failure.bin (%zu bytes)\n", g_input_size);
    }
  }
  std::fflush(stderr);
  std::abort();
}

void snapshot_memory(std::vector<uint8_t>& out) {
  const uint8_t* p = pc98::host_ptr(0u);
  out.resize(pc98::kMemorySize);
  std::memcpy(out.data(), p, pc98::kMemorySize);
}

// The cursor at only moves forward: everything below it has been compared or is allowed. With
// {100,200} and {150,300}, bytes 0 to 99 are scanned, at goes to 200, then 300, and the last scan
// runs from there to the end. The snapshot must hold kMemorySize bytes.
long first_change_outside(const std::vector<uint8_t>& before, const std::vector<Range>& allowed) {
  const uint8_t* p = pc98::host_ptr(0u);
  uint32_t at = 0;
  // Whole blocks by memcmp (cheap, and not a comparison per byte for the
  // fuzzer to trace); a block that differs is then searched byte by byte.
  auto scan_to = [&](uint32_t end) -> long {
    while (at < end) {
      const uint32_t n = std::min<uint32_t>(end - at, 4096);
      if (std::memcmp(p + at, before.data() + at, n) != 0) {
        for (uint32_t i = 0; i < n; ++i)
          if (p[at + i] != before[at + i]) return static_cast<long>(at + i);
      }
      at += n;
    }
    return -1;
  };
  // The allowed ranges are few; walk the gaps between them in order.
  std::vector<Range> sorted = allowed;
  // Without this order, a range with a lower begin that came later would already have been scanned
  // as forbidden.
  std::sort(sorted.begin(), sorted.end(), [](Range a, Range b) { return a.begin < b.begin; });
  for (const Range& r : sorted) {
    if (r.begin > at) {
      const long hit = scan_to(std::min(r.begin, pc98::kMemorySize));
      if (hit >= 0) return hit;
    }
    // Nested or overlapping ranges must not pull the cursor back; the clamp keeps it inside
    // memory.
    if (r.end > at) at = std::min(r.end, pc98::kMemorySize);
  }
  return scan_to(pc98::kMemorySize);
}

// Two bytes a cell: row 2, column 5 is cell 165, offset 330. Row and column are not checked here.
uint16_t cell_code(int row, int col) {
  return pc98::peekw(0xA000, static_cast<uint16_t>((row * 80 + col) * 2));
}
uint16_t cell_attr(int row, int col) {
  return pc98::peekw(0xA200, static_cast<uint16_t>((row * 80 + col) * 2));
}

void fill_text_pattern() {
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const auto off = static_cast<uint16_t>((r * 80 + c) * 2);
      // Codes run from '!' to 'z'. A shift by one row or one column changes every moved cell's
      // code and attribute, so a stray scroll shows up in a comparison.
      pc98::pokew(0xA000, off, static_cast<uint16_t>('!' + (r * 7 + c) % 90));
      pc98::pokew(0xA200, off, static_cast<uint16_t>(0x21 + ((r + c) % 7) * 0x20));
    }
}

const std::filesystem::path& scratch_dir() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    // The process id keeps parallel runs apart; the removal below clears what an earlier process
    // with the same id left.
    auto d = base / ("rukosa_fuzz_" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    // Gone again when the process ends normally (a crash leaves it for study).
    static struct Remover {
      std::filesystem::path p;
      ~Remover() {
        std::error_code ec;
        // The error_code form does not throw on file system errors; an exception leaving a
        // destructor would end the process.
        std::filesystem::remove_all(p, ec);
      }
    } remover{d};
    return d;
  }();
  return dir;
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as empty, the same as an empty file.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Transcript::transcript_write(const char* bytes, size_t n) {
  // A piece that would pass the limit is dropped whole, but a later, shorter one may still fit, so
  // once overflowed_ is set the text can have gaps.
  if (text_.size() + n > kLimit) {
    overflowed_ = true;
    return;
  }
  text_.append(bytes, n);
}

void Transcript::transcript_restart() {
  text_.clear();
  overflowed_ = false;
}

const Transcript& transcript() {
  static Transcript t;
  // Attaches again if another sink has taken its place. The static object lasts until the process
  // exits, so the pointer handed over stays valid between runs.
  if (pc98::libc::transcript_sink() != &t) pc98::libc::attach_transcript(&t);
  return t;
}

}  // namespace fuzz
