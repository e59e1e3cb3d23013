// Graphics BIOS access: start and stop with the work area, the 17 ROM
// vectors and interrupt C5h saved and restored through DOS, the probe of the
// resident extension, and the parameter blocks of the thin callers.
#include "program/textui/gbios.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc98/cpu.h"
#include "pc98/lio.h"
#include "pc98/memory.h"
#include "tests/bigtext/bigtext_fixture.h"

namespace {

using bigtext_testing::BigtextTest;
using pc98::far_ptr;
using pc98::FarPtr;

// The 18 interrupts start changes, in the ROM's order, then C5h.
std::vector<uint8_t> changed_interrupts() {
  std::vector<uint8_t> n;
  // The last pass yields B0h, which start must leave alone, so the line below the loop replaces
  // it.
  for (int i = 0; i < 17; ++i) n.push_back(static_cast<uint8_t>(0xA0 + i));
  n.back() = 0xCE;  // the 17th entry is CEh, after A0h-AFh
  n.push_back(0xC5);
  return n;
}

// The ROM table starts at offset 4 with four bytes an entry: the interrupt number in the low byte
// of the first word, the routine's offset in the second. FFFFh means that the interrupt has no
// entry.
uint16_t rom_entry_of(uint8_t interrupt) {
  for (int i = 0; i < 17; ++i) {
    const uint16_t slot = static_cast<uint16_t>(4 + i * 4);
    if ((pc98::peekw(pc98::kLioRomSeg, slot) & 0xFF) == interrupt)
      return pc98::peekw(pc98::kLioRomSeg, static_cast<uint16_t>(slot + 2));
  }
  return 0xFFFF;
}

// These read the parameter block at the start of the work segment, so they make sense only between
// start and stop; without a work area the segment is 0.
uint8_t block_byte(int off) { return pc98::peekb(graphics_work_segment(), static_cast<uint16_t>(off)); }
uint16_t block_word(int off) { return pc98::peekw(graphics_work_segment(), static_cast<uint16_t>(off)); }
// EEh in advance tells a byte the caller set to 0 from one it did not write.
void smear_block() {
  for (uint16_t off = 0; off < 16; ++off) pc98::pokeb(graphics_work_segment(), off, 0xEE);
}

using GbiosTest = BigtextTest;

TEST_F(GbiosTest, StartPointsTheVectorsAndStopRestoresExactlyWhatWasThere) {
  const std::vector<uint8_t> ints = changed_interrupts();
  // Each vector gets its own segment and offset, for example 1236h:0104h for the third, so a
  // restore that mixes up two entries shows.
  for (size_t i = 0; i < ints.size(); ++i)
    pc98::set_vector(ints[i], far_ptr(static_cast<uint16_t>(0x1234 + i), static_cast<uint16_t>(0x0100 + 2 * i)));
  const FarPtr untouched = far_ptr(0x4444, 0x0004);
  // B0h directly follows the run A0h to AFh and catches a loop that goes one too far.
  pc98::set_vector(0xB0, untouched);

  ASSERT_EQ(start_graphics_bios(), 0);
  for (uint8_t n : ints) {
    // C5h has no entry in the ROM table; start points it at the program's own handler instead.
    if (n == 0xC5) {
      EXPECT_EQ(pc98::get_vector(n), pc98::routine_address(null_interrupt_handler));
    } else {
      EXPECT_EQ(pc98::get_vector(n), far_ptr(pc98::kLioRomSeg, rom_entry_of(n))) << std::hex << int(n);
    }
  }
  EXPECT_EQ(pc98::get_vector(0xB0), untouched);

  EXPECT_EQ(stop_graphics_bios(), 0);
  for (size_t i = 0; i < ints.size(); ++i)
    EXPECT_EQ(pc98::get_vector(ints[i]),
              far_ptr(static_cast<uint16_t>(0x1234 + i), static_cast<uint16_t>(0x0100 + 2 * i)))
        << std::hex << int(ints[i]);
  EXPECT_EQ(pc98::get_vector(0xB0), untouched);
}

TEST_F(GbiosTest, VectorsGoThroughDos) {
  const uint32_t before = pc98::interrupt_count(0x21);
  ASSERT_EQ(start_graphics_bios(), 0);
  EXPECT_EQ(pc98::interrupt_count(0x21) - before, 36u);  // 18 reads, 18 sets
  ASSERT_EQ(stop_graphics_bios(), 0);
  // Both differences count from the same starting value, so 54 is the 36 calls of start plus 18
  // for stop.
  EXPECT_EQ(pc98::interrupt_count(0x21) - before, 54u);  // 18 sets
}

// A second start must stop before it saves any vectors: it would save the ROM entries as the
// originals, and stop could then no longer bring back the real ones. The block count, work segment
// and A0h count show that it neither allocates nor initialises again.
TEST_F(GbiosTest, SecondStartAndStopWithoutStartAreRefused) {
  EXPECT_EQ(stop_graphics_bios(), 2);
  ASSERT_EQ(start_graphics_bios(), 0);
  const uint32_t blocks = pc98::far_heap_blocks();
  const uint16_t seg = graphics_work_segment();
  const uint32_t ginit_calls = pc98::interrupt_count(0xA0);
  EXPECT_EQ(start_graphics_bios(), 2);
  EXPECT_EQ(pc98::far_heap_blocks(), blocks);
  EXPECT_EQ(graphics_work_segment(), seg);
  EXPECT_EQ(pc98::interrupt_count(0xA0), ginit_calls);
  EXPECT_EQ(stop_graphics_bios(), 0);
  // Stop gives back one block, and a refused stop frees nothing more.
  EXPECT_EQ(pc98::far_heap_blocks(), blocks - 1);
  EXPECT_EQ(stop_graphics_bios(), 2);
  EXPECT_EQ(pc98::far_heap_blocks(), blocks - 1);
}

TEST_F(GbiosTest, StartReturnsTheInitialisationStatus) {
  // A stand-in initialisation that answers 42h.
  pc98::place_routine(far_ptr(pc98::kLioRomSeg, rom_entry_of(0xA0)),
                      [](pc98::Regs& r) { r.set_ah(0x42); });
  EXPECT_EQ(start_graphics_bios(), 0x42);
}

TEST_F(GbiosTest, WorkSegmentIsTheParagraphAfterTheBlockStart) {
  // The far heap hands out the same block again once it is free.
  const FarPtr probe = pc98::far_malloc(kGraphicsWorkAreaBytes);
  ASSERT_FALSE(probe.is_null());
  pc98::far_free(probe);
  ASSERT_EQ(start_graphics_bios(), 0);
  // The segment is rounded down and then moved up by one, even if the block already begins on a
  // paragraph boundary. A block at linear 20004h gives segment 2001h, 12 bytes into the block.
  EXPECT_EQ(graphics_work_segment(), (probe.linear() >> 4) + 1);
  const uint32_t work = static_cast<uint32_t>(graphics_work_segment()) << 4;
  EXPECT_GT(work, probe.linear());
  // The glyph buffer takes 34 bytes, 2 of header and 32 of rows, and must still end inside the
  // allocation after the shift of up to 16 bytes.
  EXPECT_LE(work + kGlyphBufferOffset + 34, probe.linear() + kGraphicsWorkAreaBytes);
  EXPECT_EQ(graphics_glyph_buffer(), far_ptr(graphics_work_segment(), 0x06A0));
}

TEST_F(GbiosTest, WithoutMemoryNothingChangesAndNoCallIsMade) {
  pc98::set_vector(0xA5, far_ptr(0x5555, 0x0010));
  // The limit is far below the size of the work area, so the allocation in start fails.
  pc98::set_far_heap_limit(100);
  EXPECT_EQ(start_graphics_bios(), 1);
  EXPECT_FALSE(graphics_bios_started());
  EXPECT_EQ(graphics_work_segment(), 0);
  EXPECT_EQ(pc98::get_vector(0xA5), far_ptr(0x5555, 0x0010));
  EXPECT_EQ(pc98::get_vector(0xC5), FarPtr{});

  const uint32_t a5 = pc98::interrupt_count(0xA5), a7 = pc98::interrupt_count(0xA7);
  // With work segment 0 a parameter block would land on the interrupt vector table, so the
  // wrappers have to check for a work area before they write their block, not just before the
  // interrupt.
  const uint8_t vectors_before = pc98::peekb(0, 0);
  clear_graphics();
  EXPECT_EQ(call_graphics_bios(0xA5), kNoGraphicsWorkArea);
  EXPECT_EQ(graphics_line(10, 20, 30, 40, 7), kNoGraphicsWorkArea);
  EXPECT_EQ(pc98::interrupt_count(0xA5), a5);
  EXPECT_EQ(pc98::interrupt_count(0xA7), a7);
  EXPECT_EQ(pc98::peekb(0, 0), vectors_before);  // no block written at 0000:0000
  EXPECT_EQ(stop_graphics_bios(), 2);

  // A failed start must not leave the state marked as started, or this one would answer 2.
  pc98::set_far_heap_limit(0xFFFFFFFFu);
  EXPECT_EQ(start_graphics_bios(), 0);  // memory back: the start works
}

// Stop has freed the work area and restored the vectors, so a call now would hand a released
// segment to whatever handler was there before.
TEST_F(GbiosTest, CallsAreRefusedAfterStop) {
  ASSERT_EQ(start_graphics_bios(), 0);
  ASSERT_EQ(stop_graphics_bios(), 0);
  const uint32_t a5 = pc98::interrupt_count(0xA5);
  EXPECT_EQ(call_graphics_bios(0xA5), kNoGraphicsWorkArea);
  EXPECT_EQ(pc98::interrupt_count(0xA5), a5);
}

pc98::Regs g_seen;
// The registers are copied before AH is changed, so g_seen holds what the caller passed. The 37h
// put in AH must come back as the return value, which shows that AH carries the status.
void remember_registers(pc98::Regs& r) {
  g_seen = r;
  r.set_ah(0x37);
}

TEST_F(GbiosTest, CallRaisesWithTheWorkSegmentAndBxZero) {
  ASSERT_EQ(start_graphics_bios(), 0);
  pc98::set_vector(0xA9, pc98::routine_address(remember_registers));
  EXPECT_EQ(call_graphics_bios(0xA9), 0x37);
  EXPECT_EQ(g_seen.ds, graphics_work_segment());
  EXPECT_EQ(g_seen.bx, 0);
}

// The block is four coordinate words followed by bytes. Bytes 9 and 10 were smeared with EEh, so
// their 0 proves that the caller writes them and does not leave old contents to the BIOS.
TEST_F(GbiosTest, LineLeavesItsBlockAtTheStartOfTheWorkSegment) {
  ASSERT_EQ(start_graphics_bios(), 0);
  smear_block();
  EXPECT_EQ(graphics_line(10, 20, 30, 40, 7), 0);
  EXPECT_EQ(block_word(0), 10);
  EXPECT_EQ(block_word(2), 20);
  EXPECT_EQ(block_word(4), 30);
  EXPECT_EQ(block_word(6), 40);
  EXPECT_EQ(block_byte(8), 7);
  EXPECT_EQ(block_byte(9), 0);
  EXPECT_EQ(block_byte(10), 0);
  EXPECT_EQ(pc98::graphics_dot(10, 20), 7);
  EXPECT_EQ(pc98::graphics_dot(30, 40), 7);
}

// The three calls build their blocks at the same offset 0, each over the one before, so the block
// is smeared again before every call and checked before the next.
TEST_F(GbiosTest, ScreenViewAndColourBlocks) {
  ASSERT_EQ(start_graphics_bios(), 0);
  smear_block();
  EXPECT_EQ(set_graphics_screen(3, 0, 0, 1), 0);
  EXPECT_EQ(block_byte(0), 3);
  EXPECT_EQ(block_byte(1), 0);
  EXPECT_EQ(block_byte(2), 0);
  EXPECT_EQ(block_byte(3), 1);

  smear_block();
  EXPECT_EQ(set_graphics_view(8, 16, 631, 383, 255, 255), 0);
  EXPECT_EQ(block_word(0), 8);
  EXPECT_EQ(block_word(2), 16);
  EXPECT_EQ(block_word(4), 631);
  EXPECT_EQ(block_word(6), 383);
  EXPECT_EQ(block_byte(8), 0xFF);
  EXPECT_EQ(block_byte(9), 0xFF);

  smear_block();
  EXPECT_EQ(set_graphics_colours(255, 255, 255, 2), 0);
  EXPECT_EQ(block_byte(0), 0xEE);  // byte 0 is not the colour call's
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(block_byte(i), 0xFF);
  EXPECT_EQ(block_byte(4), 2);
}

// The mode is checked before interrupt A3h is raised; -1 makes sure that the lower bound is tested
// as a signed number.
TEST_F(GbiosTest, PaletteModeOutsideZeroToTwoIsRefusedWithoutACall) {
  ASSERT_EQ(start_graphics_bios(), 0);
  const uint32_t a3 = pc98::interrupt_count(0xA3);
  EXPECT_EQ(set_graphics_colours(0, 0, 7, 3), 1);
  EXPECT_EQ(set_graphics_colours(0, 0, 7, -1), 1);
  EXPECT_EQ(pc98::interrupt_count(0xA3), a3);
  EXPECT_EQ(set_graphics_colours(0, 0, 7, 0), 0);
  EXPECT_EQ(pc98::interrupt_count(0xA3), a3 + 1);
}

TEST_F(GbiosTest, ClearEmptiesTheViewPort) {
  ASSERT_EQ(start_graphics_bios(), 0);
  graphics_line(0, 0, 639, 399, 4);
  // Both ends of the line lie outside this view port, (0, 0) above and left of it and (639, 399)
  // below and right, so they must keep colour 4 when it is cleared.
  set_graphics_view(8, 16, 631, 383, 255, 255);
  clear_graphics();
  EXPECT_EQ(pc98::graphics_dot(100, 100), 0);
  EXPECT_EQ(pc98::graphics_dot(0, 0), 4);
  EXPECT_EQ(pc98::graphics_dot(639, 399), 4);
}

TEST_F(GbiosTest, NullInterruptHandlerReturnsAtOnce) {
  ASSERT_EQ(start_graphics_bios(), 0);
  pc98::Regs r;
  r.ax = 0x1234;
  r.bx = 0x5678;
  pc98::int86(0xC5, r);
  EXPECT_EQ(r.ax, 0x1234);
  EXPECT_EQ(r.bx, 0x5678);
}

// A stand-in resident extension on interrupt 18h that answers the probe and
// logs every AX it is given.
struct Extension {
  bool present = false;
  // The version's high byte travels in AL and its low byte in AH, the reverse of their places in
  // AX: AL 01h with AH 00h means 256.
  uint8_t version_al = 0, version_ah = 0;
  std::vector<uint16_t> calls;
};
// Kept at file level because the interrupt routine is a plain function that receives only the
// registers.
Extension g_extension;
void extension(pc98::Regs& r) {
  if (r.bx != 0x5454 || r.ah() != 0x18) return;
  // Logged before the presence check, so the probe is recorded even when the extension plays
  // absent.
  g_extension.calls.push_back(r.ax);
  if (!g_extension.present) return;
  switch (r.al()) {
    case 0x00: r.ax = 0x5454; break;
    case 0x03: r.ax = static_cast<uint16_t>(g_extension.version_ah << 8 | g_extension.version_al); break;
    // Only AL changes, so AX comes back as 1807h, and the next call expected is 1807h: the answer
    // to 01h is passed on as a function number. The answer 09h to 02h leads to 1809h in the same
    // way.
    case 0x01: r.set_al(0x07); break;
    case 0x02: r.set_al(0x09); break;
    default: r.set_al(0x00); break;
  }
}

struct ProbeCase {
  bool present;
  uint8_t al, ah;  // the version reply: AL high, AH low
  std::vector<uint16_t> expected;
};
class GbiosProbeTest : public BigtextTest, public ::testing::WithParamInterface<ProbeCase> {};

// Versions 90 and 91 sit on either side of the limit: at 90 the calls end with the version query
// 1803h, at 91 the other four follow. Version 256 guards the byte order, since read the wrong way
// round it would be 1 and the calls would stop.
TEST_P(GbiosProbeTest, ExtensionIsCalledOnlyAboveVersion90) {
  const ProbeCase& c = GetParam();
  g_extension = Extension{c.present, c.al, c.ah, {}};
  pc98::set_vector(0x18, pc98::routine_address(extension));
  ASSERT_EQ(start_graphics_bios(), 0);
  EXPECT_EQ(g_extension.calls, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, GbiosProbeTest,
    ::testing::Values(ProbeCase{false, 0, 0, {0x1800}},                      // absent
                      ProbeCase{true, 0x00, 0x5A, {0x1800, 0x1803}},         // 90
                      ProbeCase{true, 0x00, 0x5B, {0x1800, 0x1803, 0x1801, 0x1807, 0x1802, 0x1809}},  // 91
                      ProbeCase{true, 0x01, 0x00, {0x1800, 0x1803, 0x1801, 0x1807, 0x1802, 0x1809}}));  // 256

// Here the machine's own interrupt 18h answers. It does not return the 5454h signature, so the
// probe 1800h stays the single call.
TEST_F(GbiosTest, WithoutTheExtensionStartMakesOneKeyboardBiosCall) {
  const uint32_t before = pc98::interrupt_count(0x18);
  ASSERT_EQ(start_graphics_bios(), 0);
  EXPECT_EQ(pc98::interrupt_count(0x18) - before, 1u);
  EXPECT_EQ(pc98::last_interrupt_ax(0x18), 0x1800);
}

}  // namespace
