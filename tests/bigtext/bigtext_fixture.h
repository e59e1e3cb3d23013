// Shared set-up for the large-character tests: a fresh machine and program
// state, and recorders that stand in for the graphics BIOS pattern put and
// scroll so that tests see every block the program hands over.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "program/bigtext/large_text.h"
#include "pc98/cpu.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "program/textui/gbios.h"

namespace bigtext_testing {

struct PutRecord {
  int16_t x, y;
  uint16_t pattern_off, pattern_seg, length;
  uint8_t mode, colour_switch, colour, background;
  uint16_t width, height;  // the pattern's own header
};

struct Recorder {
  std::vector<PutRecord> puts;
  std::vector<int16_t> scrolls;   // vertical amounts
  std::vector<uint8_t> scroll_last;
  int fail_put = -1;              // the index of the put answered with 05h
  uint8_t scroll_status = 0;
};
inline Recorder& recorder() {
  static Recorder r;
  return r;
}

inline void record_put(pc98::Regs& r) {
  auto w = [&](int off) { return pc98::peekw(r.ds, static_cast<uint16_t>(r.bx + off)); };
  auto b = [&](int off) { return pc98::peekb(r.ds, static_cast<uint16_t>(r.bx + off)); };
  PutRecord p{static_cast<int16_t>(w(0)), static_cast<int16_t>(w(2)), w(4), w(6), w(8),
              b(10), b(11), b(12), b(13),
              pc98::peekw(w(6), w(4)), pc98::peekw(w(6), static_cast<uint16_t>(w(4) + 2))};
  Recorder& rec = recorder();
  const bool fail = static_cast<int>(rec.puts.size()) == rec.fail_put;
  rec.puts.push_back(p);
  r.set_ah(fail ? 0x05 : 0x00);
}

inline void record_scroll(pc98::Regs& r) {
  Recorder& rec = recorder();
  rec.scrolls.push_back(static_cast<int16_t>(pc98::peekw(r.ds, r.bx)));
  rec.scroll_last.push_back(pc98::peekb(r.ds, static_cast<uint16_t>(r.bx + 4)));
  r.set_ah(rec.scroll_status);
}

class BigtextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc98::machine_reset();
    reset_graphics_bios_state();
    reset_large_text_state();
    recorder() = Recorder{};
  }
  // Start the graphics BIOS and put the recorders on pattern put and scroll.
  static void start_recording() {
    ASSERT_EQ(start_graphics_bios(), 0);
    pc98::set_vector(0xAC, pc98::routine_address(record_put));
    pc98::set_vector(0xAE, pc98::routine_address(record_scroll));
  }
  static const std::vector<PutRecord>& puts() { return recorder().puts; }
  static const std::vector<int16_t>& scrolls() { return recorder().scrolls; }
};

}  // namespace bigtext_testing
