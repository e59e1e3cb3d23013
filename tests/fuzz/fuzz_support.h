// Shared pieces of the fuzz harnesses: the check that stops a run, a reader
// over the fuzzer's bytes, snapshots of the address space and scratch space.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc98/libc_host.h"

// Every harness defines this; the drivers (fuzz_main.cpp) call it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// A property that must hold: when it does not, the run stops with the text
// (the fuzzer records the input as a crash).
// The driver names the input being run, so that a failure can save it.
void set_current_input(const uint8_t* data, size_t size);
[[noreturn]] void fail(const char* file, int line, const std::string& what);
#define FUZZ_CHECK(cond, what)                              \
  do {                                                      \
    if (!(cond)) ::fuzz::fail(__FILE__, __LINE__, (what));  \
  } while (0)

// Takes fixed-size values from the front of the input; past the end it
// gives zeros, so that every input, however short, is a valid case.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t u16() {
    const uint16_t lo = u8();
    return static_cast<uint16_t>(lo | (u8() << 8));
  }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  size_t left() const { return at_ < size_ ? size_ - at_ : 0; }
  // The rest of the input as bytes.
  std::string rest() {
    std::string s(reinterpret_cast<const char*>(data_ + std::min(at_, size_)), left());
    at_ = size_;
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A copy of the whole 1 MiB address space into out (keep out between runs:
// its storage is reused).
void snapshot_memory(std::vector<uint8_t>& out);
// A linear address range [begin, end).
struct Range {
  uint32_t begin;
  uint32_t end;
};
// The first address outside the allowed ranges whose byte differs from the
// snapshot, or -1 when there is none.
long first_change_outside(const std::vector<uint8_t>& before, const std::vector<Range>& allowed);

// Text VRAM: codes at A000h and attributes at A200h, 80 cells a row.
constexpr uint32_t kTextCodes = 0xA0000;
constexpr uint32_t kTextAttrs = 0xA2000;
uint16_t cell_code(int row, int col);
uint16_t cell_attr(int row, int col);
// Every cell a distinct one-cell character and attribute (all 25 rows).
void fill_text_pattern();

// A directory of this process's own for files the harness writes, made
// once (under /dev/shm when there is one, so that files cost no disk).
const std::filesystem::path& scratch_dir();
void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

// What the program wrote to handles 1 and 2 since the machine's last reset,
// up to a bound (the harnesses' programs print a line or two); attached from
// the first use to the end of the process.
class Transcript : public pc98::libc::TranscriptSink {
 public:
  static constexpr size_t kLimit = 64 * 1024;
  void transcript_write(const char* bytes, size_t n) override;
  void transcript_restart() override;
  const std::string& text() const { return text_; }
  bool overflowed() const { return overflowed_; }

 private:
  std::string text_;
  bool overflowed_ = false;
};
// The process's transcript, attached: call it before the machine's reset.
const Transcript& transcript();

}  // namespace fuzz
