// Tests of DOS interrupt 21h: key input through the console's key settings,
// console output functions and the vector functions.
#include "pc98/dos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/bios.h"
#include "pc98/console.h"
#include "pc98/cpu.h"
#include "pc98/libc.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/transcript.h"

namespace {

// Requests go to DOS through a register set passed to int86, and the results are read from the
// same registers. Keys enter by keyboard_push or from a scripted front end and come out one byte
// per input call; output is checked in the transcript, at the front end or in text memory. The
// machine is reset around every test because vectors, waiting keys and the console are shared
// state. Where a register set is reused, AX is loaded again before each call, since results come
// back in it.
class DosTest : public ::testing::Test {
 protected:
  testing_support::TranscriptCapture transcript_capture_;  // what the program printed
  void SetUp() override { pc98::machine_reset(); }
  void TearDown() override { pc98::machine_reset(); }
};

// The function number goes in AH and the byte comes back in AL. A key that gives two bytes needs
// two calls.
uint8_t dos_input(uint8_t function) {
  pc98::Regs r;
  r.set_ah(function);
  pc98::int86(0x21, r);
  return r.al();
}

TEST_F(DosTest, SetAndGetVector) {
  pc98::Regs set;
  // Function 25h takes the vector number in AL and the handler in DS:DX; function 35h returns it
  // in ES:BX. Each is checked against the direct vector calls, so both must use the same table.
  set.ax = 0x25C5;
  set.ds = 0x1234;
  set.dx = 0x5678;
  pc98::int86(0x21, set);
  EXPECT_EQ(pc98::get_vector(0xC5), pc98::far_ptr(0x1234, 0x5678));

  pc98::set_vector(0xA3, pc98::far_ptr(0xF990, 0x0104));
  pc98::Regs get;
  get.ax = 0x35A3;
  pc98::int86(0x21, get);
  EXPECT_EQ(get.es, 0xF990);
  EXPECT_EQ(get.bx, 0x0104);
}

TEST_F(DosTest, KeyInputFollowsTheConsoleKeySettings) {
  struct Case {
    uint16_t key;
    std::vector<uint8_t> bytes;  // what the console gives for it
  };
  const Case cases[] = {
      {pc98::key_code_for_char('A'), {0x41}},
      {pc98::key::kReturn, {0x0D}},
      {pc98::key::kBackspace, {0x08}},
      {pc98::key::kEsc, {0x1B}},
      {pc98::key_code_for_char(0x19), {0x19}},  // CTRL+Y
      {pc98::key::kLeft, {0x7F, 0x35}},
      {pc98::key::kRight, {0x7F, 0x36}},
      {pc98::key::kDel, {0x7F, 0x33}},
      {pc98::key::kIns, {0x7F, 0x32}},
      {pc98::key::kUp, {0x0B}},
      {pc98::key::kDown, {0x0A}},
      {pc98::key::kHome, {0x1A}},
  };
  for (const Case& c : cases) {
    // Without this reset, a byte left over from one key would be taken as the first byte of the
    // next.
    pc98::machine_reset();
    ASSERT_TRUE(pc98::keyboard_push(c.key));
    for (uint8_t want : c.bytes) {
      EXPECT_EQ(dos_input(0x07), want) << std::hex << c.key;
    }
    EXPECT_EQ(pc98::keyboard_waiting(), 0);
  }
}

TEST_F(DosTest, KeysWithoutACharacterAreSkipped) {
  for (uint16_t k : {pc98::key::kF1, pc98::key::kHelp, pc98::key::kRollUp, pc98::key::kRollDown})
    pc98::keyboard_push(k);
  pc98::keyboard_push(pc98::key_code_for_char('x'));
  // One call passes over all four keys and returns the x; the keys skipped are used up, not put
  // back.
  EXPECT_EQ(dos_input(0x08), 'x');
  EXPECT_EQ(pc98::keyboard_waiting(), 0);
}

TEST_F(DosTest, PrefixSecondByteComesBeforeTheNextKey) {
  // The shift state read after the prefix is the one held with that key.
  pc98::keyboard_push(pc98::key::kLeft, pc98::kShiftCtrl);
  pc98::keyboard_push(pc98::key_code_for_char('q'));
  EXPECT_EQ(dos_input(0x07), 0x7F);
  pc98::Regs shift;
  shift.set_ah(0x02);
  // Interrupt 18h function 02h returns the shift state in AL. It must still show CTRL here,
  // although a q pushed without it is already waiting.
  pc98::int86(0x18, shift);
  EXPECT_TRUE(shift.al() & pc98::kShiftCtrl);
  EXPECT_EQ(dos_input(0x07), 0x35);
  EXPECT_EQ(dos_input(0x07), 'q');
}

TEST_F(DosTest, InputWaitsOnTheFrontEnd) {
  testing_support::ScriptedFrontEnd fe;
  fe.type(pc98::key::kF1);
  fe.type(pc98::key::kRight);
  fe.type_text("7");
  EXPECT_EQ(dos_input(0x07), 0x7F);
  EXPECT_EQ(dos_input(0x07), 0x36);
  EXPECT_EQ(dos_input(0x07), '7');
  // The first call waits twice, as F1 gives no byte and RIGHT has to follow. The held 36h needs no
  // wait, and the 7 needs the third.
  EXPECT_EQ(fe.waits(), 3);
  const int status = testing_support::run_to_end([] { dos_input(0x07); });
  EXPECT_EQ(status, 125);  // the script ran out of keys
}

TEST_F(DosTest, EchoReachesTheFrontEndButNotTheTranscript) {
  testing_support::ScriptedFrontEnd fe;
  pc98::keyboard_push(pc98::key_code_for_char('k'));
  // Function 01h echoes the key and function 07h does not. The echo is kept out of the transcript,
  // which holds only what the program printed.
  EXPECT_EQ(dos_input(0x01), 'k');
  EXPECT_EQ(fe.output(), "k");
  EXPECT_EQ(testing_support::transcript(), "");
  pc98::keyboard_push(pc98::key_code_for_char('m'));
  EXPECT_EQ(dos_input(0x07), 'm');
  EXPECT_EQ(fe.output(), "k");  // no echo
}

TEST_F(DosTest, WrittenBytesReachTheTranscriptAsTheyCame) {
  // An escape sequence, a Shift-JIS pair, CR LF and a lone lead byte.
  const std::string bytes = "\x1b[31m\x82\xa0\r\n\x82";
  for (size_t i = 0; i < bytes.size(); ++i)
    pc98::pokeb(0x2000, static_cast<uint16_t>(i), static_cast<uint8_t>(bytes[i]));
  pc98::Regs r;
  // Function 40h writes CX bytes from DS:DX to the handle in BX, here all ten. The last is a lead
  // byte with no partner, and it must still reach the transcript.
  r.ax = 0x4000;
  r.bx = 1;
  r.cx = static_cast<uint16_t>(bytes.size());
  r.ds = 0x2000;
  r.dx = 0;
  pc98::int86(0x21, r);
  EXPECT_EQ(testing_support::transcript(), bytes);
  EXPECT_EQ(pc98::console_row(), 1);  // and the console took them
  EXPECT_EQ(pc98::peekb(pc98::kTextAttrSeg, 0), 0x41);  // red
}

TEST_F(DosTest, DirectConsoleInputDoesNotWait) {
  pc98::Regs r;
  // Function 06h reads when DL is FFh and writes DL otherwise. With no byte ready it returns 0 at
  // once.
  r.ax = 0x0600;
  r.dx = 0x00FF;
  pc98::int86(0x21, r);
  EXPECT_EQ(r.al(), 0);

  pc98::keyboard_push(pc98::key::kF1);  // gives nothing, so still no byte
  r.ax = 0x0600;
  pc98::int86(0x21, r);
  EXPECT_EQ(r.al(), 0);

  pc98::keyboard_push(pc98::key::kDel);
  r.ax = 0x0600;
  pc98::int86(0x21, r);
  EXPECT_EQ(r.al(), 0x7F);
  // The second byte of DEL was held back by the previous call and comes out now without another
  // key.
  r.ax = 0x0600;
  pc98::int86(0x21, r);
  EXPECT_EQ(r.al(), 0x33);
}

TEST_F(DosTest, ConsoleOutputFunctions) {
  testing_support::ScriptedFrontEnd fe;
  pc98::libc::printf("a\n");
  pc98::Regs r;
  r.ax = 0x0200;
  r.dx = 'b';
  pc98::int86(0x21, r);
  r.ax = 0x0600;
  r.dx = 'c';
  pc98::int86(0x21, r);

  const char text[] = "de$f";
  for (size_t i = 0; i < sizeof text; ++i)
    pc98::pokeb(0x2000, static_cast<uint16_t>(0x10 + i), static_cast<uint8_t>(text[i]));
  // Function 09h prints up to the dollar sign and leaves it out, giving "de". Function 40h below
  // goes by its count, so the same memory gives "de$f".
  r.ax = 0x0900;
  r.ds = 0x2000;
  r.dx = 0x10;
  pc98::int86(0x21, r);

  r.ax = 0x4000;
  r.bx = 2;
  r.cx = 4;  // "de$f"
  r.ds = 0x2000;
  r.dx = 0x10;
  pc98::int86(0x21, r);
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(r.ax, 4);

  EXPECT_EQ(testing_support::transcript(), "a\nbcdede$f");
  EXPECT_EQ(fe.output(), "a\nbcdede$f");

  r.ax = 0x4000;
  r.bx = 5;  // no such handle
  r.cx = 1;
  pc98::int86(0x21, r);
  // An unknown handle is reported through the carry flag, and nothing is printed.
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(testing_support::transcript(), "a\nbcdede$f");
}

}  // namespace
