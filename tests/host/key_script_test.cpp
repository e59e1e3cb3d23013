// Key scripts: tokens to PC-98 keys and shift states, dumps, unknown tokens.
#include "host/key_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc98/bios.h"
#include "tests/support/scratch_dir.h"

namespace {

using host::KeyStep;

// Leaves kind and path at KeyStep's defaults, so comparing whole steps also checks that a key
// token gave a key and no path.
KeyStep key(uint16_t code, uint8_t shift = 0) {
  KeyStep s;
  s.code = code;
  s.shift = shift;
  return s;
}

// The code holds the scan code in the high byte and the character in the low one: 1D61h is scan
// code 1Dh with 61h, "a".
struct TokenCase {
  const char* token;
  uint16_t code;
  uint8_t shift;
};

// Shift changes the character and the shift state but not the scan code, as "a" and "A" show. The
// control character is the low five bits of the letter: "y" is 59h, which gives 19h, and with scan
// code 15h the code is 1519h. "C-[" has the same code as ESC and differs from it by the shift
// state alone.
TEST(KeyToken, OneKeyTokens) {
  const uint8_t S = pc98::kShiftShift, C = pc98::kShiftCtrl;
  const TokenCase cases[] = {
      {"RET", 0x1C0D, 0},   {"ESC", 0x001B, 0},   {"UP", 0x3A00, 0},    {"DOWN", 0x3D00, 0},
      {"LEFT", 0x3B00, 0},  {"RIGHT", 0x3C00, 0}, {"HELP", 0x3F00, 0},  {"BS", 0x0E08, 0},
      {"DEL", 0x3900, 0},   {"INS", 0x3800, 0},   {"TAB", 0x0F09, 0},   {"SPACE", 0x3420, 0},
      {"HOME", 0x3E00, 0},  {"ret", 0x1C0D, 0},
      // Letters and digits with the scan codes of their keys.
      {"a", 0x1D61, 0},     {"A", 0x1D41, S},     {"q", 0x1071, 0},     {"m", 0x2F6D, 0},
      {"1", 0x0131, 0},     {"9", 0x0939, 0},     {"0", 0x0A30, 0},
      // CTRL: the control character with the letter's scan code.
      {"C-a", 0x1D01, C},   {"C-A", 0x1D01, C},   {"C-y", 0x1519, C},   {"C-s", 0x1E13, C},
      {"C-[", 0x001B, C},
  };
  for (const TokenCase& c : cases) {
    const auto steps = host::parse_key_token(c.token);
    ASSERT_TRUE(steps.has_value()) << c.token;
    ASSERT_EQ(steps->size(), 1u) << c.token;
    EXPECT_EQ((*steps)[0], key(c.code, c.shift)) << c.token;
  }
}

// Checks the character and the shift state only; the scan code in the high byte is masked off.
TEST(KeyToken, ShiftedSymbolsHoldShift) {
  for (const char* token : {"!", "\"", "#", "$", "%", "&", "'", "(", ")", "=", "~", "|", "{",
                            "}", "+", "*", "<", ">", "?"}) {
    const auto steps = host::parse_key_token(token);
    ASSERT_TRUE(steps.has_value()) << token;
    ASSERT_EQ(steps->size(), 1u);
    EXPECT_EQ((*steps)[0].code & 0xFF, static_cast<uint8_t>(token[0])) << token;
    EXPECT_EQ((*steps)[0].shift, pc98::kShiftShift) << token;
  }
  // On the Japanese keyboard "^", "@" and ":" have keys of their own and need no shift.
  for (const char* token : {"-", "^", "@", "[", ";", ":", "]", ",", ".", "/", "z"}) {
    const auto steps = host::parse_key_token(token);
    ASSERT_TRUE(steps.has_value()) << token;
    EXPECT_EQ((*steps)[0].code & 0xFF, static_cast<uint8_t>(token[0])) << token;
    EXPECT_EQ((*steps)[0].shift, 0) << token;
  }
}

// One token can give several steps: a two-byte character becomes two keys, lead byte first, each
// with a zero scan code and no shift.
TEST(KeyToken, JapaneseCharacterTypesItsShiftJisBytes) {
  // あ is 82A0h, ３ (full-width three) 8252h, half-width ｱ the one byte B1h.
  const auto a = host::parse_key_token(reinterpret_cast<const char*>(u8"あ"));
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(*a, (std::vector<KeyStep>{key(0x0082), key(0x00A0)}));
  const auto three = host::parse_key_token(reinterpret_cast<const char*>(u8"３"));
  ASSERT_TRUE(three.has_value());
  EXPECT_EQ(*three, (std::vector<KeyStep>{key(0x0082), key(0x0052)}));
  const auto kana = host::parse_key_token(reinterpret_cast<const char*>(u8"ｱ"));
  ASSERT_TRUE(kana.has_value());
  EXPECT_EQ(*kana, (std::vector<KeyStep>{key(0x00B1)}));
}

TEST(KeyToken, Dumps) {
  const auto text = host::parse_key_token("text:out/menu.txt");
  ASSERT_TRUE(text.has_value());
  ASSERT_EQ(text->size(), 1u);
  EXPECT_EQ((*text)[0].kind, KeyStep::Kind::kScreenText);
  EXPECT_EQ((*text)[0].path, "out/menu.txt");
  // Only the first colon ends the prefix; later ones belong to the path.
  const auto snap = host::parse_key_token("snap:a:b.png");
  ASSERT_TRUE(snap.has_value());
  EXPECT_EQ((*snap)[0].kind, KeyStep::Kind::kScreenPng);
  EXPECT_EQ((*snap)[0].path, "a:b.png");
}

// Names must match whole, so RETURN is not RET. "C-" takes exactly one character, and not a digit;
// a dump needs a path. The bytes E3h 81h are a UTF-8 character cut short, two characters are not
// one token, and the emoji has no Shift-JIS code.
TEST(KeyToken, UnknownTokens) {
  for (const char* token :
       {"abc", "RETURN", "C-", "C-1", "C-ab", "text:", "snap:", "F1", "\x7f", "\xff\xfe",
        "\xe3\x81", reinterpret_cast<const char*>(u8"あい"),
        reinterpret_cast<const char*>(u8"😀")}) {
    EXPECT_FALSE(host::parse_key_token(token).has_value()) << token;
  }
}

TEST(KeyScript, TokensSeparatedByBlanksTabsAndLineEnds) {
  std::vector<KeyStep> steps;
  std::string error;
  ASSERT_TRUE(host::parse_key_script("  9 RET\ttext:x.txt\r\n\nESC  ", steps, error)) << error;
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0], key(0x0939));
  EXPECT_EQ(steps[1], key(0x1C0D));
  EXPECT_EQ(steps[2].kind, KeyStep::Kind::kScreenText);
  EXPECT_EQ(steps[3], key(0x001B));

  // A script of blanks alone is valid and has no steps.
  std::vector<KeyStep> none;
  EXPECT_TRUE(host::parse_key_script(" \n ", none, error));
  EXPECT_TRUE(none.empty());
}

TEST(KeyScript, UnknownTokenIsNamed) {
  std::vector<KeyStep> steps;
  std::string error;
  EXPECT_FALSE(host::parse_key_script("RET ENTER ESC", steps, error));
  EXPECT_NE(error.find("ENTER"), std::string::npos) << error;
}

// Takes the steps one by one, as a run would, and leaves the script empty. It stops as soon as the
// script says it is empty, which also happens at an unknown token.
std::vector<KeyStep> drain(host::KeyScript& script) {
  std::vector<KeyStep> steps;
  for (; !script.empty(); script.pop_front()) steps.push_back(script.front());
  return steps;
}

class KeyScriptFiles : public ::testing::Test {
 protected:
  // The stream is a temporary, closed at the end of its statement, so the bytes are in the file
  // before the path is returned. An existing file is truncated and rewritten in place; it stays
  // the same file for whoever has it open.
  std::string put(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  test_support::ScratchDir scratch_{"rk98keys"};
  // Must come after scratch_, because members are initialised in the order they are declared.
  const std::filesystem::path dir_ = scratch_.path();
};

TEST_F(KeyScriptFiles, ReadAsTypedGivesTheStepsOfTheWholeScript) {
  // Far longer than the stream's buffer, tokens of every kind, blanks of
  // every kind, a long dump path, no line end at the end.
  std::string text;
  // Each pass adds seven steps, since the Japanese character gives two. The path grows from 0 to
  // 499 letters and starts again, so tokens fall at ever different places in the buffer.
  for (int i = 0; i < 3000; ++i) {
    text += "1 RET\tC-a\r\n\f\vtext:" + std::string(static_cast<size_t>(i % 500), 'p');
    text += "/s.txt \xe3\x81\x82  SPACE";
    text += i % 2 == 0 ? "\n" : " ";
  }
  text += "ESC";
  std::vector<KeyStep> want;
  std::string error;
  ASSERT_TRUE(host::parse_key_script("UP " + text + " DOWN", want, error)) << error;

  host::KeyScript script;
  // No blank follows UP and the file starts with "1", so the end of a source must end its token;
  // otherwise this would read as "UP1".
  script.add_text("UP");
  script.add_file(put("keys", text));
  script.add_text(" DOWN ");
  // The check must not use up any steps: the size and the steps compared next are those of the
  // whole script.
  ASSERT_TRUE(script.check(error)) << error;
  EXPECT_EQ(script.size(), want.size());
  EXPECT_EQ(drain(script), want);
}

TEST_F(KeyScriptFiles, ACopyReadsOnFromWhereTheOriginalIs) {
  host::KeyScript script;
  script.add_file(put("keys", "a b c d"));
  script.pop_front();
  script.pop_front();
  // Two steps are gone by now, so both have "c" and "d" left. Draining the copy must not move the
  // original's place in the file.
  host::KeyScript copy = script;
  EXPECT_EQ(drain(copy), (std::vector<KeyStep>{key(0x2B63), key(0x1F64)}));
  EXPECT_EQ(drain(script).size(), 2u);
}

TEST_F(KeyScriptFiles, CheckNamesTheFirstFault) {
  std::filesystem::create_directory(dir_ / "dir");
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  const std::string bad = put("bad", "RET\nRET NOKEY ESC");
  struct Case {
    std::vector<std::pair<bool, std::string>> sources;  // (file, text or path)
    std::string error;  // empty: none
  };
  const Case cases[] = {
      {{{false, "RET"}, {true, bad}}, "unknown key token: NOKEY"},
      {{{false, "BOGUS"}, {true, bad}}, "unknown key token: BOGUS"},
      {{{true, (dir_ / "missing").string()}}, "cannot read the key file " + (dir_ / "missing").string()},
      {{{true, (dir_ / "dir").string()}}, "cannot read the key file " + (dir_ / "dir").string()},
      {{{true, (dir_ / "fifo").string()}}, "cannot read the key file " + (dir_ / "fifo").string()},
      {{{true, "/dev/zero"}}, "cannot read the key file /dev/zero"},
      {{{false, std::string(9000, 'x')}}, "a key token longer than 8192 bytes"},
      {{{false, "RET"}, {true, put("fine", "ESC\n")}}, ""},
  };
  // Sources are checked in the order they were added, so BOGUS is reported before the fault in the
  // file after it. A directory, a FIFO and a device are refused like a missing file; /dev/zero
  // would never end.
  for (const Case& c : cases) {
    host::KeyScript script;
    for (const auto& [file, text] : c.sources) file ? script.add_file(text) : script.add_text(text);
    std::string error;
    EXPECT_EQ(script.check(error), c.error.empty()) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(KeyScriptFiles, AFileChangedUnderTheRunEndsTheScriptAtItsUnknownToken) {
  const std::string path = put("keys", "a b");
  host::KeyScript script;
  script.add_file(path);
  std::string error;
  ASSERT_TRUE(script.check(error));
  // Rewritten in place, so the script's open file now has these bytes. "a" is still typed, NOKEY
  // ends the script without an error, and the "b" after it is never reached.
  put("keys", "a NOKEY b");
  EXPECT_EQ(drain(script), (std::vector<KeyStep>{key(0x1D61)}));
}

// The file read is the file checked: it is opened once, when it is named,
// so that what is put under its name afterwards (another file, a FIFO that
// would hold the run) is never read.
TEST_F(KeyScriptFiles, WhatIsPutUnderTheNameAfterTheCheckIsNeverRead) {
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "another file");
    const std::string path = put("keys", "a b");
    host::KeyScript script;
    script.add_file(path);
    std::string error;
    ASSERT_TRUE(script.check(error)) << error;
    // Made under a second name first, because mkfifo fails on a name that exists.
    const std::string other = (dir_ / "other").string();
    if (fifo) {
      ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
    } else {
      put("other", "ESC ESC ESC");
    }
    // Unlike a rewrite by put, the rename only gives the name to another file. The old one lives
    // on while the script has it open, so its "a" and "b" are still what is read.
    ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
    EXPECT_EQ(drain(script), (std::vector<KeyStep>{key(0x1D61), key(0x2D62)}));
  }
}

}  // namespace
