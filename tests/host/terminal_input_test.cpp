// The terminal's byte stream read as PC-98 keys: a table of the sequences
// terminals send (xterm, VT220, rxvt, the Linux console, kitty), unknown
// sequences consumed whole, a lone Escape, sequences split across reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/tty/terminal_input.h"
#include "pc98/bios.h"

namespace {

using host::Pc98Key;
using host::TerminalInput;
using host::TerminalKeyDecoder;

constexpr uint8_t kS = pc98::kShiftShift;
constexpr uint8_t kC = pc98::kShiftCtrl;

std::vector<Pc98Key> decode(const std::string& bytes) {
  TerminalKeyDecoder d;
  std::vector<TerminalInput> in;
  d.feed(bytes, in);
  d.finish_pending(in);
  return host::keys_of(in);
}

struct Case {
  const char* name;
  const char* bytes;
  std::vector<Pc98Key> keys;
};

const Pc98Key kUp{0x3A00, 0}, kDown{0x3D00, 0}, kLeft{0x3B00, 0}, kRight{0x3C00, 0},
    kHome{0x3E00, 0}, kHelp{0x3F00, 0}, kIns{0x3800, 0}, kDel{0x3900, 0},
    kRollUp{0x3600, 0}, kRollDown{0x3700, 0}, kEsc{0x001B, 0}, kRet{0x1C0D, 0};

Pc98Key f(int n) { return Pc98Key{static_cast<uint16_t>((0x62 + n - 1) << 8), 0}; }
Pc98Key with(Pc98Key k, uint8_t shift) { return Pc98Key{k.code, shift}; }
Pc98Key ch(char c) { return Pc98Key{pc98::key_code_for_char(static_cast<uint8_t>(c)), 0}; }

TEST(TerminalInput, EverySequenceOfTheCommonTerminalsIsItsKey) {
  const Case cases[] = {
      // Cursor keys in normal and application (keypad) mode.
      {"up normal", "\x1b[A", {kUp}},
      {"down normal", "\x1b[B", {kDown}},
      {"right normal", "\x1b[C", {kRight}},
      {"left normal", "\x1b[D", {kLeft}},
      {"up application", "\x1bOA", {kUp}},
      {"down application", "\x1bOB", {kDown}},
      {"right application", "\x1bOC", {kRight}},
      {"left application", "\x1bOD", {kLeft}},
      // Home and End: xterm both modes, VT220 / Linux console, rxvt.
      {"home CSI H", "\x1b[H", {kHome}},
      {"home SS3 H", "\x1bOH", {kHome}},
      {"home 1~", "\x1b[1~", {kHome}},
      {"home 7~", "\x1b[7~", {kHome}},
      {"end CSI F", "\x1b[F", {kHelp}},
      {"end SS3 F", "\x1bOF", {kHelp}},
      {"end 4~", "\x1b[4~", {kHelp}},
      {"end 8~", "\x1b[8~", {kHelp}},
      {"insert", "\x1b[2~", {kIns}},
      {"delete", "\x1b[3~", {kDel}},
      {"page up", "\x1b[5~", {kRollDown}},
      {"page down", "\x1b[6~", {kRollUp}},
      // F1-F4: xterm (SS3), VT220/rxvt (11~-14~), Linux console ([[A-[[E).
      {"F1 SS3", "\x1bOP", {kHelp}},
      {"F2 SS3", "\x1bOQ", {f(2)}},
      {"F3 SS3", "\x1bOR", {f(3)}},
      {"F4 SS3", "\x1bOS", {f(4)}},
      {"F1 11~", "\x1b[11~", {kHelp}},
      {"F2 12~", "\x1b[12~", {f(2)}},
      {"F3 13~", "\x1b[13~", {f(3)}},
      {"F4 14~", "\x1b[14~", {f(4)}},
      {"F1 linux", "\x1b[[A", {kHelp}},
      {"F2 linux", "\x1b[[B", {f(2)}},
      {"F3 linux", "\x1b[[C", {f(3)}},
      {"F4 linux", "\x1b[[D", {f(4)}},
      {"F5 linux", "\x1b[[E", {f(5)}},
      {"F5", "\x1b[15~", {f(5)}},
      {"F6", "\x1b[17~", {f(6)}},
      {"F7", "\x1b[18~", {f(7)}},
      {"F8", "\x1b[19~", {f(8)}},
      {"F9", "\x1b[20~", {f(9)}},
      {"F10", "\x1b[21~", {f(10)}},
      {"F11 has no PC-98 key", "\x1b[23~", {}},
      {"F12 has no PC-98 key", "\x1b[24~", {}},
      // xterm's modifier parameter: 2 Shift, 5 Ctrl, 6 both, 3 Alt.
      {"shift up", "\x1b[1;2A", {with(kUp, kS)}},
      {"ctrl left", "\x1b[1;5D", {with(kLeft, kC)}},
      {"ctrl shift right", "\x1b[1;6C", {with(kRight, kS | kC)}},
      {"ctrl home", "\x1b[1;5H", {with(kHome, kC)}},
      {"shift delete", "\x1b[3;2~", {with(kDel, kS)}},
      {"ctrl F1", "\x1b[1;5P", {with(kHelp, kC)}},
      {"shift F5", "\x1b[15;2~", {with(f(5), kS)}},
      {"ctrl up SS3 form", "\x1bO5A", {with(kUp, kC)}},
      // rxvt's own modified forms.
      {"rxvt shift up", "\x1b[a", {with(kUp, kS)}},
      {"rxvt ctrl left", "\x1bOd", {with(kLeft, kC)}},
      {"rxvt shift delete", "\x1b[3$", {with(kDel, kS)}},
      {"rxvt ctrl delete", "\x1b[3^", {with(kDel, kC)}},
      {"back tab", "\x1b[Z", {Pc98Key{0x0F09, kS}}},
      // The keypad in application mode.
      {"keypad enter", "\x1bOM", {kRet}},
      {"keypad 7", "\x1bOw", {ch('7')}},
      {"keypad 0", "\x1bOp", {ch('0')}},
      {"keypad minus", "\x1bOm", {ch('-')}},
      // The CSI u form (kitty) and xterm's modifyOtherKeys.
      {"CSI u escape", "\x1b[27u", {kEsc}},
      {"CSI u enter", "\x1b[13u", {kRet}},
      {"CSI u ctrl a", "\x1b[97;5u", {Pc98Key{0x1D01, kC}}},
      {"modifyOtherKeys ctrl s", "\x1b[27;5;115~", {Pc98Key{0x1E13, kC}}},
      // Alt+key: consumed, no key (the PC-98 has none).
      {"alt x", "\x1bx", {}},
      {"alt shift o", "\x1bO", {}},
      {"alt [", "\x1b[", {}},
      {"alt return", "\x1b\r", {}},
      {"alt up (xterm)", "\x1b[1;3A", {}},
      {"alt up (escape first)", "\x1b\x1b[A", {}},
      {"alt kana", "\x1b\xe3\x81\x82", {}},
      // Unknown sequences, consumed whole.
      {"focus in", "\x1b[I", {}},
      {"focus out", "\x1b[O", {}},
      {"keypad 5", "\x1b[E", {}},
      {"F13 VT220", "\x1b[25~", {}},
      {"unknown with intermediate", "\x1b[1 q", {}},
      {"private mode reply", "\x1b[?2026;2$y", {}},
      {"kitty reply", "\x1b_Gi=31;OK\x1b\\", {}},
      {"secondary attributes", "\x1b[>41;379;0c", {}},
      // Escape and control codes.
      {"lone escape", "\x1b", {kEsc}},
      {"escape twice", "\x1b\x1b", {kEsc, kEsc}},
      {"return", "\r", {kRet}},
      {"ctrl y", "\x19", {Pc98Key{0x1519, kC}}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

const Pc98Key kTab{0x0F09, 0}, kBs{0x0E08, 0};
Pc98Key shifted(char c) { return with(ch(c), kS); }

// The forms of the newer keyboard protocols and of terminals not covered
// above, as their documentation gives them: kitty's CSI u with
// sub-parameters (shifted key, event type) and its keypad code points,
// xterm's modifyOtherKeys for the keys with a control character, mintty's
// Ctrl+Tab, the 8-bit CSI and SS3, X10 mouse reports.
TEST(TerminalInput, TheNewerProtocolsAndOtherTerminalsFormsAreTheirKeys) {
  const Case cases[] = {
      // modifyOtherKeys (levels 1 and 2, and tmux's extended keys): keys
      // whose character is a control code keep their key and modifiers.
      {"modifyOtherKeys ctrl return", "\x1b[27;5;13~", {with(kRet, kC)}},
      {"modifyOtherKeys shift return", "\x1b[27;2;13~", {with(kRet, kS)}},
      {"modifyOtherKeys ctrl tab", "\x1b[27;5;9~", {with(kTab, kC)}},
      {"modifyOtherKeys shift tab", "\x1b[27;2;9~", {with(kTab, kS)}},
      {"modifyOtherKeys ctrl backspace", "\x1b[27;5;127~", {with(kBs, kC)}},
      {"modifyOtherKeys ctrl escape", "\x1b[27;5;27~", {with(kEsc, kC)}},
      {"modifyOtherKeys shift space", "\x1b[27;2;32~", {ch(' ')}},
      {"modifyOtherKeys shift A", "\x1b[27;2;65~", {shifted('A')}},
      {"modifyOtherKeys ctrl shift A", "\x1b[27;6;65~", {Pc98Key{0x1D01, kC}}},
      {"modifyOtherKeys alt a", "\x1b[27;3;97~", {}},
      // CSI u (kitty, fixterms, WezTerm, foot).
      {"CSI u tab", "\x1b[9u", {kTab}},
      {"CSI u backspace", "\x1b[127u", {kBs}},
      {"CSI u ctrl return", "\x1b[13;5u", {with(kRet, kC)}},
      {"CSI u shift a", "\x1b[97;2u", {shifted('A')}},
      {"CSI u shift 1 with its shifted key", "\x1b[49:33;2u", {shifted('!')}},
      {"CSI u digit", "\x1b[51u", {ch('3')}},
      {"CSI u ctrl a released", "\x1b[97;5:3u", {}},
      {"CSI u a repeated", "\x1b[97;1:2u", {ch('a')}},
      {"CSI up released", "\x1b[1;1:3A", {}},
      {"CSI u left shift key", "\x1b[57441;2u", {}},
      {"CSI u caps lock", "\x1b[57358u", {}},
      {"CSI u keypad 7", "\x1b[57406u", {ch('7')}},
      {"CSI u keypad enter", "\x1b[57414u", {kRet}},
      {"CSI u keypad up", "\x1b[57419u", {kUp}},
      {"CSI u super a", "\x1b[97;9u", {}},
      // mintty's Ctrl+Tab and Ctrl+Shift+Tab; the bare form is a focus report.
      {"mintty ctrl tab", "\x1b[1;5I", {with(kTab, kC)}},
      {"mintty ctrl shift tab", "\x1b[1;6I", {with(kTab, kC | kS)}},
      // 8-bit CSI and SS3, as bytes and as UTF-8 characters.
      {"8-bit CSI up", "\x9b" "A", {kUp}},
      {"8-bit SS3 F1", "\x8f" "P", {kHelp}},
      {"8-bit CSI delete", "\x9b" "3~", {kDel}},
      {"8-bit CSI linux F2", "\x9b[B", {f(2)}},
      {"U+009B CSI down", "\xc2\x9b" "B", {kDown}},
      {"U+008F SS3 right", "\xc2\x8f" "C", {kRight}},
      // X10 mouse reports (a terminal left in a mouse mode), in UTF-8 too.
      {"mouse press", "\x1b[M !!", {}},
      {"mouse release far right (UTF-8)", "\x1b[M#\xc3\xa0!", {}},
      {"SGR mouse", "\x1b[<0;10;5M\x1b[<0;10;5m", {}},
      {"urxvt mouse", "\x1b[32;10;5M", {}},
      // Windows Terminal's win32-input-mode: Vk;Sc;Uc;Kd;Cs;Rc _.
      {"win32 a", "\x1b[65;30;97;1;0;1_", {ch('a')}},
      {"win32 a released", "\x1b[65;30;97;0;0;1_", {}},
      {"win32 a repeated 3 times", "\x1b[65;30;97;1;0;3_", {ch('a'), ch('a'), ch('a')}},
      {"win32 shift A", "\x1b[65;30;65;1;16;1_", {shifted('A')}},
      {"win32 up", "\x1b[38;72;0;1;0;1_", {kUp}},
      {"win32 shift up", "\x1b[38;72;0;1;16;1_", {with(kUp, kS)}},
      {"win32 ctrl home", "\x1b[36;71;0;1;8;1_", {with(kHome, kC)}},
      {"win32 return", "\x1b[13;28;13;1;0;1_", {kRet}},
      {"win32 F1", "\x1b[112;59;0;1;0;1_", {kHelp}},
      {"win32 ctrl a", "\x1b[65;30;1;1;8;1_", {Pc98Key{0x1D01, kC}}},
      {"win32 AltGr q is @", "\x1b[81;16;64;1;9;1_", {ch('@')}},
      {"win32 alt x", "\x1b[88;45;120;1;2;1_", {}},
      {"win32 shift alone", "\x1b[16;42;0;1;16;1_", {}},
      // Windows Terminal's, rxvt's and st's Backspace; CR LF is one Return.
      {"backspace 7F", "\x7f", {kBs}},
      {"backspace 08", "\x08", {kBs}},
      {"enter LF", "\n", {kRet}},
      {"enter CR LF (newline mode)", "\r\n", {kRet}},
      {"two CR LF", "\r\n\r\n", {kRet, kRet}},
      {"LF CR", "\n\r", {kRet, kRet}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

TEST(TerminalInput, APasteIsTextLineEndsAndTabsNeverEscapeOrOtherKeys) {
  // Bracketed paste: the text, line ends as Return (CR LF once), tabs; an
  // Escape, a cursor key's sequence, Backspace and Ctrl+letters inside it
  // are not typed. After the paste keys are keys again.
  EXPECT_EQ(decode("\x1b[200~a1\r\nb\tc\x1b\x1b[A\x7f\x03\x1b[201~\x1b[B"),
            (std::vector<Pc98Key>{ch('a'), ch('1'), kRet, ch('b'), kTab, ch('c'), kDown}));
  EXPECT_EQ(decode("\x1b[200~\xe3\x81\x82\n\x1b[201~\x1b"),
            (std::vector<Pc98Key>{Pc98Key{0x82, 0}, Pc98Key{0xA0, 0}, kRet, kEsc}));
  // Byte by byte, as a slow line brings it.
  {
    const std::string paste = "\x1b[200~a\r\n\x1b[A\x1b[201~\r";
    TerminalKeyDecoder d;
    std::vector<TerminalInput> in;
    for (char c : paste) d.feed(std::string(1, c), in);
    EXPECT_EQ(host::keys_of(in), (std::vector<Pc98Key>{ch('a'), kRet, kRet}));
  }
  // A lone Escape at the end of a paste whose end has not come: no key.
  EXPECT_EQ(decode("\x1b[200~x\x1b"), (std::vector<Pc98Key>{ch('x')}));
  TerminalKeyDecoder d;
  std::vector<TerminalInput> in;
  d.feed("\x1b[200~z", in);
  EXPECT_TRUE(d.in_paste());
  d.end_paste();  // its end never came
  d.feed("\x1b", in);
  d.finish_pending(in);
  EXPECT_EQ(host::keys_of(in), (std::vector<Pc98Key>{ch('z'), kEsc}));
}

TEST(TerminalInput, ALoneEscapeIsToldFromASequenceStarted) {
  // The caller waits only briefly after a lone Escape, longer for the
  // rest of a sequence started.
  for (const std::string bytes : {"\x1b", "\x1b\x1b"}) {
    TerminalKeyDecoder d;
    std::vector<TerminalInput> in;
    d.feed(bytes, in);
    EXPECT_TRUE(d.escape_pending());
  }
  for (const std::string bytes : {"\x1b[", "\x1b[1;", "\x1bO", "\x1b[[", "\x9b", "\x1b[M!",
                                  "\xe3\x81", "\x1b_G"}) {
    TerminalKeyDecoder d;
    std::vector<TerminalInput> in;
    d.feed(bytes, in);
    EXPECT_TRUE(d.pending()) << bytes;
    EXPECT_FALSE(d.escape_pending()) << bytes;
  }
}

TEST(TerminalInput, KeysAroundSequencesKeepTheirOrder) {
  EXPECT_EQ(decode("1\x1b[B\x1b[I2\x1b[3~\r"), (std::vector<Pc98Key>{ch('1'), kDown, ch('2'), kDel, kRet}));
  // An Escape followed by a key sequence: the Escape key, then that key.
  EXPECT_EQ(decode("\x1b\x1b\x1b[A"), (std::vector<Pc98Key>{kEsc}));
  EXPECT_EQ(decode("\x1b\x1bx"), (std::vector<Pc98Key>{kEsc}));
  // A control byte breaks an unfinished sequence and counts on its own.
  EXPECT_EQ(decode("\x1b[1\r"), (std::vector<Pc98Key>{kRet}));
  EXPECT_EQ(decode("\x1b[\x1b"), (std::vector<Pc98Key>{kEsc}));
}

TEST(TerminalInput, ASequenceSplitAcrossReadsIsOneKey) {
  for (const std::string bytes : {"\x1b[1;5A", "\x1bOP", "\x1b[[A", "\x1b_Gi=1;OK\x1b\\", "\xe3\x81\x82",
                                  "\x1b[27;5;13~", "\x1b[97:65;2:1u", "\x1b[M !!", "\x9b" "1;2B",
                                  "\xc2\x9b" "A"}) {
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
      TerminalKeyDecoder d;
      std::vector<TerminalInput> whole, split;
      {
        TerminalKeyDecoder w;
        w.feed(bytes, whole);
        w.finish_pending(whole);
      }
      d.feed(bytes.substr(0, cut), split);
      EXPECT_TRUE(d.pending()) << bytes << " cut at " << cut;
      d.feed(bytes.substr(cut), split);
      EXPECT_FALSE(d.pending());
      EXPECT_EQ(split, whole) << "cut at " << cut;
    }
  }
}

TEST(TerminalInput, AFinishedSequenceIsNotPendingALoneEscapeIs) {
  TerminalKeyDecoder d;
  std::vector<TerminalInput> in;
  d.feed("\x1b[A", in);
  EXPECT_FALSE(d.pending());
  d.feed("\x1b", in);
  EXPECT_TRUE(d.pending());
  d.finish_pending(in);
  EXPECT_EQ(host::keys_of(in), (std::vector<Pc98Key>{kUp, kEsc}));
}

TEST(TerminalInput, RepliesOfTheTerminalAreReportedNotTyped) {
  TerminalKeyDecoder d;
  std::vector<TerminalInput> in;
  d.feed("\x1b[5;3R\x1b[?63;1;2;4;6c\x1b_Gi=31;OK\x1b\\", in);
  ASSERT_EQ(in.size(), 3u);
  EXPECT_EQ(in[0].kind, TerminalInput::Kind::kCursorReport);
  EXPECT_EQ(in[0].numbers, (std::vector<int>{5, 3}));
  EXPECT_EQ(in[1].kind, TerminalInput::Kind::kDeviceAttributes);
  EXPECT_EQ(in[1].numbers, (std::vector<int>{63, 1, 2, 4, 6}));
  EXPECT_EQ(in[2].kind, TerminalInput::Kind::kGraphicsReply);
  EXPECT_EQ(in[2].text, "i=31;OK");
  // At row 1 the same form is F3 with a modifier.
  EXPECT_EQ(decode("\x1b[1;2R"), (std::vector<Pc98Key>{with(f(3), kS)}));
}

// The terminal's control strings (a colour reply, DECRQSS and XTVERSION
// replies, a title report, PM, SOS, a non-graphics APC) in each introducer
// form and with each end are consumed whole: only the key typed after one
// is a key, and the string is never pending once ended.
TEST(TerminalInput, EveryControlStringIsConsumedWholeWhateverItsFormAndEnd) {
  struct Str {
    const char* name;
    char final7;          // its 7-bit final after ESC
    char c1;              // its 8-bit C1 form
    std::string body;
  };
  const Str strings[] = {
      {"OSC colour reply", ']', '\x9d', "11;rgb:0000/0000/0000"},
      {"OSC title with UTF-8 (its 9Ch and 9Dh are continuation bytes)", ']', '\x9d',
       "l\xe6\x9c\x9d\xe9\x9c\x9c 123"},
      {"DCS DECRQSS reply", 'P', '\x90', "1$r0;1m"},
      {"DCS XTVERSION reply", 'P', '\x90', ">|XTerm(388) 11"},
      {"PM", '^', '\x9e', "privacy 11"},
      {"SOS", 'X', '\x98', "start of string 11"},
      {"APC that is no graphics reply", '_', '\x9f', "Z11;22"},
      {"a string far past the kept length", ']', '\x9d', std::string(100000, '7')},
  };
  const std::pair<const char*, std::string> intros[] = {{"7-bit", ""}, {"8-bit", ""}, {"UTF-8 C1", ""}};
  const std::pair<const char*, std::string> ends[] = {
      {"BEL", "\x07"}, {"ESC \\", "\x1b\\"}, {"9Ch", "\x9c"}, {"U+009C", "\xc2\x9c"}};
  for (const Str& str : strings) {
    for (int form = 0; form < 3; ++form) {
      std::string start;
      if (form == 0) start = std::string("\x1b") + str.final7;
      else if (form == 1) start = std::string(1, str.c1);
      else start = std::string("\xc2") + static_cast<char>(str.c1);
      for (const auto& [end_name, end] : ends) {
        const std::string bytes = start + str.body + end + "1";
        SCOPED_TRACE(std::string(str.name) + ", " + intros[form].first + ", ended by " + end_name);
        EXPECT_EQ(decode(bytes), (std::vector<Pc98Key>{ch('1')}));
        // In two pieces, cut anywhere in the string: still pending, then one key.
        const size_t end_at = start.size() + str.body.size();
        for (size_t cut : {start.size(), start.size() + 3, end_at, end_at + end.size() - 1}) {
          if (cut == end_at + end.size() - 1 && end.size() == 1) continue;
          TerminalKeyDecoder d;
          std::vector<TerminalInput> in;
          d.feed(bytes.substr(0, cut), in);
          EXPECT_TRUE(d.pending()) << "cut at " << cut;
          EXPECT_FALSE(d.escape_pending()) << "cut at " << cut;
          d.feed(bytes.substr(cut), in);
          EXPECT_FALSE(d.pending());
          EXPECT_EQ(host::keys_of(in), (std::vector<Pc98Key>{ch('1')})) << "cut at " << cut;
        }
      }
      // Cut: broken off by another sequence, the string is dropped and the
      // sequence is its key; never ended, it is dropped when no more comes.
      const std::string start_and_body = start + str.body;
      SCOPED_TRACE(std::string(str.name) + ", " + intros[form].first + ", cut");
      EXPECT_EQ(decode(start_and_body + "\x1b[A2"), (std::vector<Pc98Key>{kUp, ch('2')}));
      EXPECT_EQ(decode(start_and_body), (std::vector<Pc98Key>{}));
      TerminalKeyDecoder d;
      std::vector<TerminalInput> in;
      d.feed(start_and_body, in);
      d.finish_pending(in);
      d.feed("3", in);
      EXPECT_EQ(host::keys_of(in), (std::vector<Pc98Key>{ch('3')}));
    }
  }
  // kitty's graphics reply is still reported, in every form and with every end.
  for (const std::string start : {"\x1b_", "\x9f", "\xc2\x9f"})
    for (const std::string end : {"\x07", "\x1b\\", "\x9c", "\xc2\x9c"}) {
      TerminalKeyDecoder d;
      std::vector<TerminalInput> in;
      d.feed(start + "Gi=31;OK" + end, in);
      ASSERT_EQ(in.size(), 1u);
      EXPECT_EQ(in[0].kind, TerminalInput::Kind::kGraphicsReply);
      EXPECT_EQ(in[0].text, "i=31;OK");
    }
  // Stray C1 string terminators and lone continuation bytes type nothing.
  EXPECT_EQ(decode("\x9c\x9d"), (std::vector<Pc98Key>{}));
  EXPECT_EQ(decode("\x9c" "4"), (std::vector<Pc98Key>{ch('4')}));
}

// Nothing in a bracketed paste types Escape: Escapes alone, doubled, before
// a letter (Alt+key), before a sequence, before the paste's end, and in the
// keys' other forms (CSI u, modifyOtherKeys, win32-input-mode).
TEST(TerminalInput, APasteNeverTypesEscape) {
  const Case cases[] = {
      {"ESC ESC x", "\x1b\x1bx", {ch('y')}},
      {"ESC x", "\x1bx", {ch('y')}},
      {"ESC alone", "\x1b", {ch('y')}},
      {"ESC ESC", "\x1b\x1b", {ch('y')}},
      {"ESC ESC ESC", "\x1b\x1b\x1b", {ch('y')}},
      {"ESC ESC before a cursor key", "\x1b\x1b\x1b[A", {ch('y')}},
      {"ESC ESC then text", "\x1b\x1b" "ab", {ch('b'), ch('y')}},
      {"CSI u Escape", "\x1b[27u", {ch('y')}},
      {"modifyOtherKeys Escape", "\x1b[27;1;27~", {ch('y')}},
      {"win32 Escape", "\x1b[27;1;27;1;0;1_", {ch('y')}},
      {"an OSC string", "\x1b]0;title\x07q", {ch('q'), ch('y')}},
  };
  for (const Case& c : cases) {
    const std::string bytes = std::string("\x1b[200~") + c.bytes + "\x1b[201~y";
    EXPECT_EQ(decode(bytes), c.keys) << c.name;
    // Byte by byte.
    TerminalKeyDecoder d;
    std::vector<TerminalInput> in;
    for (char b : bytes) d.feed(std::string(1, b), in);
    d.finish_pending(in);
    EXPECT_EQ(host::keys_of(in), c.keys) << c.name << ", byte by byte";
  }
  // Outside a paste, ESC ESC x is still the Escape key (then Alt+x).
  EXPECT_EQ(decode("\x1b\x1bx"), (std::vector<Pc98Key>{kEsc}));
}

// However a paste arrives (split anywhere, the wait for the rest running
// out anywhere), its Escapes are never typed.
TEST(TerminalInput, APasteSplitAnywhereNeverTypesEscape) {
  const std::string paste = "\x1b[200~\x1b\x1b[B\x1bOB\x1b\x1b" "x\x1b\x1b[201~";
  // (Cut inside its start or end mark, with the wait running out, the mark
  // is broken: that is no paste.)
  const size_t mark = std::string("\x1b[200~").size();
  for (size_t cut = mark; cut <= paste.size() - mark; ++cut) {
    for (bool wait_ran_out : {false, true}) {
      TerminalKeyDecoder d;
      std::vector<TerminalInput> in;
      d.feed(paste.substr(0, cut), in);
      if (wait_ran_out && d.pending()) d.finish_pending(in);
      d.feed(paste.substr(cut), in);
      d.finish_pending(in);
      // (Where the wait ran out inside a sequence, its rest is the paste's text.)
      const std::vector<Pc98Key> keys = host::keys_of(in);
      EXPECT_EQ(std::count(keys.begin(), keys.end(), kEsc), 0)
          << "cut at " << cut << (wait_ran_out ? ", the wait ran out" : "");
      if (!wait_ran_out) {
        EXPECT_EQ(keys, (std::vector<Pc98Key>{})) << "cut at " << cut;
      }
    }
  }
}

TEST(TerminalInput, TheTerminalsOwnDescriptionIsTriedFirst) {
  TerminalKeyDecoder d({{"\x1b[M", {host::NamedKey::kF1, false, false}},
                        {"\x1bZ", {host::NamedKey::kHome, false, false}}});
  std::vector<TerminalInput> in;
  d.feed("\x1b[M\x1bZ", in);
  EXPECT_EQ(host::keys_of(in), (std::vector<Pc98Key>{kHelp, kHome}));
}

}  // namespace
