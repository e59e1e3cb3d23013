// A person's keys reach the machine's keyboard buffer as they arrive (a
// full buffer drops the rest, as the machine's does); behind a key script
// they wait until it is done, in order and bounded.
#include "host/key_delivery.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc98/bios.h"
#include "pc98/cpu.h"
#include "pc98/machine.h"

namespace {

using host::KeyDelivery;
using host::KeyStep;
using host::Pc98Key;

// The keys in the machine's buffer, read out (interrupt 18h, function 00h).
std::vector<uint16_t> buffered() {
  std::vector<uint16_t> codes;
  while (pc98::keyboard_waiting() > 0) {
    pc98::Regs r;
    r.ax = 0x0000;
    pc98::int86(0x18, r);
    codes.push_back(r.ax);
  }
  return codes;
}

Pc98Key key(int i) { return Pc98Key{static_cast<uint16_t>(0x1E61 + i), 0}; }

TEST(KeyDelivery, KeysGoIntoTheBufferAsTheyArriveAndAFullBufferDropsTheRest) {
  pc98::machine_reset();
  KeyDelivery keys;
  for (int i = 0; i < 20; ++i) keys.typed(key(i));
  EXPECT_EQ(pc98::keyboard_waiting(), 16);  // the machine's buffer holds 16
  EXPECT_FALSE(keys.at_wait());
  const std::vector<uint16_t> got = buffered();
  ASSERT_EQ(got.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], key(i).code);
}

TEST(KeyDelivery, BehindAScriptKeysWaitUntilItIsDoneThenGoInOrder) {
  pc98::machine_reset();
  KeyDelivery keys(host::KeyScript{KeyStep{KeyStep::Kind::kKey, 0x1C0D, 0, {}},
                                   KeyStep{KeyStep::Kind::kKey, 0x001B, 0, {}}});
  keys.typed(key(0));
  keys.typed(key(1));
  EXPECT_EQ(pc98::keyboard_waiting(), 0);
  // One scripted key a wait, the person's keys still held.
  EXPECT_TRUE(keys.at_wait());
  EXPECT_EQ(buffered(), std::vector<uint16_t>{0x1C0D});
  EXPECT_TRUE(keys.at_wait());
  EXPECT_EQ(buffered(), std::vector<uint16_t>{0x001B});
  EXPECT_FALSE(keys.script_typing());
  // The script done: the held keys at the next wait, then keys as they come.
  EXPECT_FALSE(keys.at_wait());
  EXPECT_EQ(buffered(), (std::vector<uint16_t>{key(0).code, key(1).code}));
  keys.typed(key(2));
  EXPECT_EQ(buffered(), std::vector<uint16_t>{key(2).code});
}

TEST(KeyDelivery, KeysHeldBehindAScriptAreBounded) {
  pc98::machine_reset();
  KeyDelivery keys(host::KeyScript{KeyStep{KeyStep::Kind::kKey, 0x1C0D, 0, {}}});
  for (size_t i = 0; i < KeyDelivery::kHeldLimit + 50; ++i) keys.typed(key(0));
  EXPECT_EQ(keys.held(), KeyDelivery::kHeldLimit);
}

}  // namespace
