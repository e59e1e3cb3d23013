// Keyboard/CRT BIOS on interrupt 18h: the key ring buffer in the work area,
// reading keys through the front end, shift state, cursor and text rows;
// and interrupt dispatch through the vector table.
#include "pc98/bios.h"

#include <gtest/gtest.h>

#include "pc98/cpu.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "tests/support/scripted_front_end.h"

namespace {

using pc98::peekb;
using pc98::peekw;

// Head is the next slot to read and tail the next to fill. They are peeked from segment 0 rather
// than asked of the keyboard functions, so the tests see the same words as a program that looks
// into the work area.
uint16_t head() { return peekw(0, pc98::kKeyHead); }
uint16_t tail() { return peekw(0, pc98::kKeyTail); }
int count() { return peekb(0, pc98::kKeyCount); }

// The high byte of AX selects the function. The registers come back as the interrupt left them, so
// one call can be checked for AX, BH or AL.
pc98::Regs bios(uint16_t ax, uint16_t dx = 0) {
  pc98::Regs r;
  r.ax = ax;
  r.dx = dx;
  pc98::int86(0x18, r);
  return r;
}
uint16_t read_key() { return bios(0x0000).ax; }

class BiosTest : public ::testing::Test {
 protected:
  // The reset gives each test an empty ring, with both pointers at 0502h and a count of 0, and the
  // BIOS back on vector 18h.
  void SetUp() override { pc98::machine_reset(); }
};

TEST_F(BiosTest, KeysQueueInOrder) {
  EXPECT_EQ(head(), 0x0502);
  EXPECT_EQ(tail(), 0x0502);
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(pc98::keyboard_push(pc98::key::kUp));
  EXPECT_TRUE(pc98::keyboard_push(0x1D61));
  EXPECT_TRUE(pc98::keyboard_push(pc98::key::kReturn));
  // Three words of two bytes each: 0502h + 3 * 2 = 0508h.
  EXPECT_EQ(tail(), 0x0508);
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(pc98::keyboard_waiting(), 3);
  EXPECT_EQ(peekw(0, 0x0502), 0x3A00);  // the words sit in the ring itself
  EXPECT_EQ(peekw(0, 0x0504), 0x1D61);

  EXPECT_EQ(read_key(), 0x3A00);
  EXPECT_EQ(head(), 0x0504);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(read_key(), 0x1D61);
  EXPECT_EQ(read_key(), 0x1C0D);
  EXPECT_EQ(head(), tail());
  EXPECT_EQ(count(), 0);
}

TEST_F(BiosTest, PointersWrapAtTheEndOfTheRing) {
  // Reading each key at once keeps the ring empty while both pointers advance: 0502h + 15 * 2 =
  // 0520h, the sixteenth and last slot.
  for (int i = 0; i < 15; ++i) {
    ASSERT_TRUE(pc98::keyboard_push(static_cast<uint16_t>(0x0100 + i)));
    ASSERT_EQ(read_key(), 0x0100 + i);
  }
  EXPECT_EQ(head(), 0x0520);
  EXPECT_EQ(tail(), 0x0520);
  pc98::keyboard_push(0x1111);
  EXPECT_EQ(tail(), 0x0502);  // 0522h is past the last slot
  pc98::keyboard_push(0x2222);
  EXPECT_EQ(tail(), 0x0504);
  EXPECT_EQ(peekw(0, 0x0520), 0x1111);
  EXPECT_EQ(peekw(0, 0x0502), 0x2222);
  EXPECT_EQ(read_key(), 0x1111);
  EXPECT_EQ(head(), 0x0502);
  EXPECT_EQ(read_key(), 0x2222);
  EXPECT_EQ(head(), 0x0504);
}

TEST_F(BiosTest, SeventeenthKeyIsDropped) {
  // Sixteen pushes without a read bring the tail round to 0502h again, where the head still
  // stands.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(pc98::keyboard_push(static_cast<uint16_t>(0x0200 + i)));
  EXPECT_EQ(count(), 16);
  EXPECT_FALSE(pc98::keyboard_push(0x9999));
  EXPECT_EQ(count(), 16);
  // Equal pointers mean a full ring here and an empty one after a reset; the count alone tells
  // them apart. The key that finds no room is lost, and the sixteen older ones stay in order.
  EXPECT_EQ(head(), tail());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(read_key(), 0x0200 + i);
  EXPECT_EQ(count(), 0);
}

TEST_F(BiosTest, SenseLooksWithoutTaking) {
  pc98::Regs r = bios(0x0100);
  EXPECT_EQ(r.bh(), 0);
  pc98::keyboard_push(pc98::key::kHelp);
  r = bios(0x0100);
  EXPECT_EQ(r.bh(), 1);
  // AX holds the waiting key just as a read would return it, but the count stays at 1.
  EXPECT_EQ(r.ax, 0x3F00);
  EXPECT_EQ(count(), 1);
}

TEST_F(BiosTest, ReadKeyWaitsOnTheFrontEnd) {
  testing_support::ScriptedFrontEnd fe;
  fe.type(pc98::key::kDown);
  fe.type(pc98::key::kEsc);
  EXPECT_EQ(read_key(), 0x3D00);
  EXPECT_EQ(fe.waits(), 1);
  // ESC is still with the front end at this point: had the first wait put both typed keys into the
  // ring, the next read would return ESC before F1.
  pc98::keyboard_push(pc98::key::kF1);  // a buffered key is taken without waiting
  EXPECT_EQ(read_key(), 0x6200);
  EXPECT_EQ(fe.waits(), 1);
  EXPECT_EQ(read_key(), 0x001B);
  EXPECT_EQ(fe.waits(), 2);
  // nothing more to type: the run ends
  EXPECT_EQ(testing_support::run_to_end([] { read_key(); }), 125);
}

TEST_F(BiosTest, ReadKeyWithoutAFrontEndEndsTheRun) {
  // With an empty ring and no front end no key could ever arrive, so the read throws instead of
  // waiting for ever.
  pc98::attach_front_end(nullptr);
  EXPECT_THROW(read_key(), pc98::NobodyCanType);
}

TEST_F(BiosTest, ShiftStateFollowsTheKeyRead) {
  EXPECT_EQ(bios(0x0200).al(), 0);
  // The same code goes in twice with different shift states, which shows that the state is kept
  // for each queued key and not for each code.
  pc98::keyboard_push(0x7F35, pc98::kShiftCtrl);
  pc98::keyboard_push(0x7F35, 0);
  pc98::keyboard_push(0x1D41, pc98::kShiftShift);
  EXPECT_EQ(bios(0x0200).al(), 0);  // typed, not yet read
  read_key();
  EXPECT_EQ(bios(0x0200).al() & pc98::kShiftCtrl, pc98::kShiftCtrl);
  EXPECT_EQ(pc98::shift_state(), pc98::kShiftCtrl);
  read_key();
  EXPECT_EQ(bios(0x0200).al(), 0);
  read_key();
  EXPECT_EQ(bios(0x0200).al(), pc98::kShiftShift);
}

TEST_F(BiosTest, ShiftStateSurvivesTheWrap) {
  // Fifteen keys pushed and read move both pointers to 0520h, so the next two keys fall on either
  // side of the wrap.
  for (int i = 0; i < 15; ++i) {
    pc98::keyboard_push(0x0101);
    read_key();
  }
  pc98::keyboard_push(0x0102, pc98::kShiftCtrl);  // the last slot
  pc98::keyboard_push(0x0103, pc98::kShiftGrph);  // the first slot again
  read_key();
  EXPECT_EQ(pc98::shift_state(), pc98::kShiftCtrl);
  read_key();
  EXPECT_EQ(pc98::shift_state(), pc98::kShiftGrph);
}

TEST_F(BiosTest, FlushedBufferDropsTypedAheadKeys) {
  testing_support::ScriptedFrontEnd fe;
  pc98::keyboard_push(0x1E73);
  pc98::keyboard_push(0x1F64);
  // what the toolkit's flush does, straight into the work area
  pc98::pokew(0, pc98::kKeyHead, 0x0502);
  pc98::pokew(0, pc98::kKeyTail, 0x0502);
  // The pointers are equal after the flush, so without a zero count the ring would not read as
  // empty.
  pc98::pokeb(0, pc98::kKeyCount, 0);
  fe.type(pc98::key::kReturn);
  EXPECT_EQ(read_key(), 0x1C0D);
  EXPECT_EQ(fe.waits(), 1);
}

TEST_F(BiosTest, PointersOutsideTheRingAreTakenAsItsStart) {
  // 0600h lies past the ring. The key must go to 0502h, and the word at 0600h must stay untouched.
  pc98::pokew(0, pc98::kKeyTail, 0x0600);
  EXPECT_TRUE(pc98::keyboard_push(0x1C0D, pc98::kShiftCtrl));
  EXPECT_EQ(peekw(0, 0x0502), 0x1C0D);
  EXPECT_EQ(peekw(0, 0x0600), 0);
  pc98::pokew(0, pc98::kKeyHead, 0x0001);
  EXPECT_EQ(read_key(), 0x1C0D);
  EXPECT_EQ(pc98::shift_state(), pc98::kShiftCtrl);
  // Reading does not erase a slot, so 0502h still holds 1C0Dh. The count has to be set to 1 again
  // because the read above took it to 0.
  pc98::pokew(0, pc98::kKeyHead, 0x0503);  // between two slots
  pc98::pokeb(0, pc98::kKeyCount, 1);
  EXPECT_EQ(read_key(), 0x1C0D);
}

TEST_F(BiosTest, CursorOnOffAndPosition) {
  EXPECT_TRUE(pc98::text_cursor().visible);
  bios(0x1200);
  EXPECT_FALSE(pc98::text_cursor().visible);
  bios(0x1100);
  EXPECT_TRUE(pc98::text_cursor().visible);
  // DX is a byte offset with two bytes to a cell: (3 * 80 + 7) * 2 = 494. Going back, 494 / 160
  // gives row 3, and the 14 bytes left over give column 7.
  bios(0x1300, (3 * 80 + 7) * 2);
  EXPECT_EQ(pc98::text_cursor().offset, 494);
  EXPECT_EQ(pc98::text_cursor().row(), 3);
  EXPECT_EQ(pc98::text_cursor().column(), 7);
  pc98::place_text_cursor(24, 79);
  EXPECT_EQ(pc98::text_cursor().offset, 3998);
}

TEST_F(BiosTest, TextRowsOfEachMode) {
  struct Mode {
    int rows;
    bool fkey;
    int last;
    int mode_byte;
  };
  // The last row counts from 0 and gives up one row to the function key line: 25 rows end at 24,
  // or at 23 with that line shown.
  for (const Mode m : {Mode{25, false, 24, 1}, Mode{25, true, 23, 1}, Mode{20, false, 19, 0},
                       Mode{20, true, 18, 0}}) {
    pc98::machine_reset(pc98::MachineConfig{m.rows, m.fkey});
    EXPECT_EQ(peekb(pc98::kRowsSeg, pc98::kLastRowOff), m.last);
    EXPECT_EQ(peekb(pc98::kRowsSeg, pc98::kRowModeOff), m.mode_byte);
    EXPECT_EQ(pc98::screen_rows(), m.rows);
    EXPECT_EQ(pc98::last_text_row(), m.last);
  }
  // No mode above gives 9, so the value can only have come from the work area.
  pc98::pokeb(pc98::kRowsSeg, pc98::kLastRowOff, 9);
  EXPECT_EQ(pc98::last_text_row(), 9);  // read each time
}

TEST_F(BiosTest, NoResidentExtensionAnswers) {
  pc98::Regs r;
  r.ax = 0x1800;
  r.bx = 0x5454;
  pc98::int86(0x18, r);
  EXPECT_NE(r.ax, 0x5454);
}

TEST_F(BiosTest, KeyCodesOfCharacters) {
  struct Case {
    uint8_t ch;
    uint16_t code;
  };
  // The low byte is the character and the high byte belongs to the key, so 'a', 'A' and control
  // code 01h all share 1Dh. ESC and B1h have a high byte of 0.
  const Case cases[] = {
      {'1', 0x0131}, {'0', 0x0A30}, {'-', 0x0B2D}, {'q', 0x1071}, {'p', 0x1970},
      {'a', 0x1D61}, {'A', 0x1D41}, {'l', 0x256C}, {'z', 0x297A}, {'m', 0x2F6D},
      {',', 0x302C}, {'/', 0x322F}, {0x0D, 0x1C0D}, {0x1B, 0x001B}, {' ', 0x3420},
      {0x08, 0x0E08}, {0x09, 0x0F09}, {0x01, 0x1D01}, {0x13, 0x1E13}, {0x19, 0x1519},
      {0xB1, 0x00B1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc98::key_code_for_char(c.ch), c.code) << int{c.ch};
  }
}

// Interrupt dispatch: a vector points at a routine; an empty vector does nothing.
uint16_t g_seen_bx = 0;
// The registers are passed by reference, so the AX set here is what the caller of int86 gets back.
void test_handler(pc98::Regs& r) {
  g_seen_bx = r.bx;
  r.ax = 0x4242;
}

TEST_F(BiosTest, InterruptsRunTheRoutineTheirVectorPointsAt) {
  pc98::Regs r;
  r.ax = 0x1234;
  pc98::int86(0xC5, r);  // nothing installed
  EXPECT_EQ(r.ax, 0x1234);
  // A call through an empty vector leaves AX alone but is still counted.
  EXPECT_EQ(pc98::interrupt_count(0xC5), 1u);

  const pc98::FarPtr where = pc98::routine_address(test_handler);
  EXPECT_EQ(pc98::routine_address(test_handler), where);
  pc98::set_vector(0xC5, where);
  EXPECT_EQ(pc98::get_vector(0xC5), where);
  EXPECT_EQ(peekw(0, 0xC5 * 4), where.off);  // offset first, then segment
  EXPECT_EQ(peekw(0, 0xC5 * 4 + 2), where.seg);
  r.ax = 0x0777;
  r.bx = 0x5151;
  pc98::int86(0xC5, r);
  EXPECT_EQ(r.ax, 0x4242);
  EXPECT_EQ(g_seen_bx, 0x5151);
  EXPECT_EQ(pc98::interrupt_count(0xC5), 2u);
  // This is AX as it was on entry, not the 4242h that the routine left in it.
  EXPECT_EQ(pc98::last_interrupt_ax(0xC5), 0x0777);

  pc98::machine_reset();
  EXPECT_EQ(pc98::interrupt_count(0xC5), 0u);
  EXPECT_TRUE(pc98::get_vector(0xC5).is_null());
  EXPECT_FALSE(pc98::get_vector(0x18).is_null());  // the BIOS is installed again
}

}  // namespace
