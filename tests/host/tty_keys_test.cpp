// The host keyboard as PC-98 keys: named keys, terminal control codes, typed
// text, and the scripted keys the terminal and window type first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>

#include "host/key_map.h"
#include "pc98/bios.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "tests/support/scratch_dir.h"

namespace {

// UTF-8 bytes of a u8 literal (the test's other literals are Shift-JIS).
std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

using host::NamedKey;
using host::Pc98Key;

struct NamedCase {
  NamedKey key;
  uint16_t code;
};

TEST(TtyKeys, NamedKeysGiveThePc98Codes) {
  const NamedCase cases[] = {
      {NamedKey::kUp, 0x3A00},        {NamedKey::kDown, 0x3D00},     {NamedKey::kLeft, 0x3B00},
      {NamedKey::kRight, 0x3C00},     {NamedKey::kHome, 0x3E00},     {NamedKey::kF1, 0x3F00},
      {NamedKey::kEnd, 0x3F00},       {NamedKey::kInsert, 0x3800},   {NamedKey::kDel, 0x3900},
      {NamedKey::kBackspace, 0x0E08}, {NamedKey::kTab, 0x0F09},      {NamedKey::kEnter, 0x1C0D},
      {NamedKey::kEscape, 0x001B},    {NamedKey::kPageDown, 0x3600}, {NamedKey::kPageUp, 0x3700},
      {NamedKey::kF2, 0x6300},        {NamedKey::kF10, 0x6B00},
  };
  for (const NamedCase& c : cases) {
    const auto k = host::map_named_key(c.key);
    ASSERT_TRUE(k.has_value()) << static_cast<int>(c.key);
    EXPECT_EQ(k->code, c.code) << static_cast<int>(c.key);
    EXPECT_EQ(k->shift, 0) << static_cast<int>(c.key);
  }
  EXPECT_FALSE(host::map_named_key(NamedKey::kF11).has_value());
  EXPECT_FALSE(host::map_named_key(NamedKey::kF12).has_value());
}

TEST(TtyKeys, ModifiersAreHeldWithTheKey) {
  EXPECT_EQ(host::map_named_key(NamedKey::kLeft, false, true), (Pc98Key{0x3B00, pc98::kShiftCtrl}));
  EXPECT_EQ(host::map_named_key(NamedKey::kRight, false, true),
            (Pc98Key{0x3C00, pc98::kShiftCtrl}));
  EXPECT_EQ(host::map_named_key(NamedKey::kUp, true, false), (Pc98Key{0x3A00, pc98::kShiftShift}));
  EXPECT_EQ(host::map_named_key(NamedKey::kDown, true, true),
            (Pc98Key{0x3D00, pc98::kShiftShift | pc98::kShiftCtrl}));
}

struct CharCase {
  char32_t ch;
  uint16_t code;
  uint8_t shift;
};

TEST(TtyKeys, TerminalControlCodesAreTheirKeys) {
  const CharCase cases[] = {
      {0x7F, 0x0E08, 0},                 // Backspace as most terminals send it
      {0x08, 0x0E08, 0},                 // ... and as the others do
      {0x09, 0x0F09, 0},                 // Tab
      {0x0D, 0x1C0D, 0},                 // Return
      {0x0A, 0x1C0D, 0},                 // a terminal sending LF for Return
      {0x1B, 0x001B, 0},                 // Escape
      {0x01, 0x1D01, pc98::kShiftCtrl},  // Ctrl+A: the A key's scan code 1Dh
      {0x13, 0x1E13, pc98::kShiftCtrl},  // Ctrl+S
      {0x04, 0x1F04, pc98::kShiftCtrl},  // Ctrl+D
      {0x06, 0x2006, pc98::kShiftCtrl},  // Ctrl+F
      {0x19, 0x1519, pc98::kShiftCtrl},  // Ctrl+Y: Y is the sixth of Q-P (10h-19h)
      {0x1A, 0x291A, pc98::kShiftCtrl},  // Ctrl+Z
  };
  for (const CharCase& c : cases) {
    const auto keys = host::map_terminal_char(c.ch);
    ASSERT_EQ(keys.size(), 1u) << static_cast<int>(c.ch);
    EXPECT_EQ(keys[0], (Pc98Key{c.code, c.shift})) << static_cast<int>(c.ch);
  }
}

TEST(TtyKeys, PrintableAsciiIsItsKey) {
  const CharCase cases[] = {
      {'a', 0x1D61, 0},
      {'A', 0x1D41, pc98::kShiftShift},
      {'1', 0x0131, 0},
      {'0', 0x0A30, 0},
      {'m', 0x2F6D, 0},
      {' ', 0x3420, 0},
      {'!', 0x0021, pc98::kShiftShift},
  };
  for (const CharCase& c : cases) {
    const auto keys = host::map_terminal_char(c.ch);
    ASSERT_EQ(keys.size(), 1u) << static_cast<char>(c.ch);
    EXPECT_EQ(keys[0], (Pc98Key{c.code, c.shift})) << static_cast<char>(c.ch);
  }
}

TEST(TtyKeys, TextOutsideAsciiArrivesAsShiftJisBytes) {
  // あ is 82A0h in Shift-JIS, ｱ (half-width) B1h, 月 8C8Eh.
  const auto a = host::map_text(utf8(u8"\u3042"));
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0], (Pc98Key{0x0082, 0}));
  EXPECT_EQ(a[1], (Pc98Key{0x00A0, 0}));

  const auto kana = host::map_terminal_char(U'\uFF71');
  ASSERT_EQ(kana.size(), 1u);
  EXPECT_EQ(kana[0], (Pc98Key{0x00B1, 0}));

  const auto mixed = host::map_text(utf8(u8"3\u6708"));
  ASSERT_EQ(mixed.size(), 3u);
  EXPECT_EQ(mixed[0].code, 0x0333);
  EXPECT_EQ(mixed[1].code, 0x008C);
  EXPECT_EQ(mixed[2].code, 0x008E);

  // ビ is 8372h: its trail byte is the code of r, yet no R key is pressed.
  const auto bi = host::map_text(utf8(u8"\u30D3"));
  ASSERT_EQ(bi.size(), 2u);
  EXPECT_EQ(bi[1], (Pc98Key{0x0072, 0}));
}

TEST(TtyKeys, TextWithoutShiftJisFormOrBrokenIsDropped) {
  EXPECT_TRUE(host::map_text(utf8(u8"\u20AC")).empty());       // the euro sign has none
  EXPECT_TRUE(host::map_text(utf8(u8"\U0001F600")).empty());   // nor an emoji
  const std::string broken = std::string("\xE3\x81", 2) + "b";  // a cut character, then b
  const auto keys = host::map_text(broken);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].code, 0x2D62);  // b: the fifth of Z-M (29h-2Fh)
}

TEST(TtyKeys, CtrlWithALetterOrSymbol) {
  EXPECT_EQ(host::map_ctrl_char('c'), (Pc98Key{0x2B03, pc98::kShiftCtrl}));
  EXPECT_EQ(host::map_ctrl_char('C'), (Pc98Key{0x2B03, pc98::kShiftCtrl}));
  EXPECT_FALSE(host::map_ctrl_char('1').has_value());
  EXPECT_FALSE(host::map_ctrl_char(' ').has_value());
}

TEST(TtyKeys, ScriptedStepsTakeDumpsThenTypeOneKey) {
  pc98::machine_reset();
  const test_support::ScratchDir scratch("rk98ttykeys");
  const std::string dump = scratch / "dump.txt";
  std::deque<host::KeyStep> steps;
  host::KeyStep text;
  text.kind = host::KeyStep::Kind::kScreenText;
  text.path = dump;
  host::KeyStep ret;
  ret.code = 0x1C0D;
  host::KeyStep up;
  up.code = 0x3A00;
  up.shift = pc98::kShiftShift;
  steps = {text, ret, up};

  ASSERT_TRUE(host::type_scripted_key(steps));
  EXPECT_EQ(pc98::keyboard_waiting(), 1);
  EXPECT_EQ(steps.size(), 1u);
  std::FILE* f = std::fopen(dump.c_str(), "rb");
  EXPECT_NE(f, nullptr) << "the dump before the key was not written";
  if (f != nullptr) std::fclose(f);

  ASSERT_TRUE(host::type_scripted_key(steps));
  EXPECT_EQ(pc98::keyboard_waiting(), 2);
  EXPECT_FALSE(host::type_scripted_key(steps));
  EXPECT_EQ(pc98::keyboard_waiting(), 2);
}

TEST(TtyKeys, MappingTextNamesEveryKey) {
  const std::string text = host::key_mapping_text();
  for (const char* word : {"HELP", "F1", "RETURN", "ESC", "BS", "TAB", "INS", "DEL", "HOME/CLR",
                           "ROLL UP", "Ctrl+", "Shift-JIS", "F12", "130"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word;
  }
}

}  // namespace
