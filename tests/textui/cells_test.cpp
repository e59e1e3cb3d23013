// Cell encodings, the attribute rule, the hardware cursor and the row byte.
#include "tests/textui/textui_fixture.h"

#include "pc98/cpu.h"
#include "pc98/memory.h"

namespace {

using CellsTest = TextUiTest;

TEST_F(CellsTest, ShiftJisToJis) {
  struct Case {
    uint16_t sjis, jis;
  };
  // Result: first JIS byte low, second high.
  const Case cases[] = {
      {0x82A0, 0x2224},  // hiragana a, JIS 2422
      {0x889F, 0x2130},  // first level-1 kanji, JIS 3021
      {0x8140, 0x2121},  // ideographic space, JIS 2121
      {0x817E, 0x5F21},  // trail below 7Fh, JIS 215F
      {0x8180, 0x6021},  // trail above 7Fh steps back over it, JIS 2160
      {0x819E, 0x7E21},  // trail 9Eh steps back to 9Dh: last cell of the row, JIS 217E
      {0x819F, 0x2122},  // trail 9Fh starts the even row, JIS 2221
      {0xE040, 0x215F},  // lead from E0h, JIS 5F21
      {0x9FFC, 0x7E5E},  // last level-2 lead and trail, JIS 5E7E
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sjis_to_jis(c.sjis), c.jis) << std::hex << c.sjis;
  }
}

TEST_F(CellsTest, TwoCellCharacterWords) {
  struct Case {
    const char* text;
    uint16_t left;
  };
  const Case cases[] = {{"あ", 0x2204}, {"亜", 0x2110}};
  for (const Case& c : cases) {
    fill_blank();
    TextWindow* w = window_new(10, 5, 20, 3);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(window_open(w, 2, 6, 0, ""), 0);
    set_text_attribute(0, 3, 0, w);
    EXPECT_EQ(window_print(c.text, w), 2);
    EXPECT_EQ(read_cell_code(5, 10), c.left);
    EXPECT_EQ(read_cell_code(5, 11), c.left | 0x80);
    EXPECT_EQ(read_cell_attr(5, 10), 0x61);
    EXPECT_EQ(read_cell_attr(5, 11), 0x61);
    EXPECT_EQ(w->cursor_x, 12);
    window_close(w);
  }
}

TEST_F(CellsTest, HalvesRecognised) {
  EXPECT_TRUE(is_left_half(0x2204));
  EXPECT_FALSE(is_right_half(0x2204));
  EXPECT_TRUE(is_right_half(0x2284));
  EXPECT_FALSE(is_left_half(0x2284));
  // One-cell kanji-generator characters and one-byte codes are no halves.
  for (uint16_t code : {0x240B, 0x3009, 0x210A, 0x0041, 0x0098}) {
    EXPECT_FALSE(is_left_half(code)) << std::hex << code;
    EXPECT_FALSE(is_right_half(code)) << std::hex << code;
  }
}

TEST_F(CellsTest, AttributeRule) {
  struct Case {
    uint8_t before;
    int effect, colour, reverse;
    uint8_t after;
  };
  const Case cases[] = {
      {0xE1, 0, 5, 0, 0xA1},   // normal: effects and colour cleared
      {0xE1, 7, 5, 0, 0xA5},   // reverse
      {0xE1, 8, 7, 0, 0xE0},   // secret
      {0xE1, 2, 6, 0, 0xD1},   // vertical line
      {0xE1, 4, 7, 1, 0xED},   // underline, reverse flag
      {0xE1, 5, 7, 1, 0xE7},   // blink in reverse
      {0x1F, 3, 2, 0, 0x5F},   // unknown effect keeps the effect bits
      {0xFF, 0, -1, 0, 0x01},  // colour outside 0-7 adds no colour
      {0xFF, 9, 8, 0, 0x1F},
      {0xE1, 0, 0, 1, 0x05},
      {0x0B, 7, 1, 0, 0x2F},   // effects accumulate on the kept bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compose_attribute(c.before, c.effect, c.colour, c.reverse), c.after)
        << "effect " << c.effect << " colour " << c.colour;
  }
  // set_text_attribute applies the rule to the window's text attribute.
  TextWindow* w = window_new(10, 5, 20, 3);
  ASSERT_NE(w, nullptr);
  set_text_attribute(7, 5, 0, w);
  EXPECT_EQ(w->text_attr, 0xA5);
  set_text_attribute(8, 7, 0, w);
  EXPECT_EQ(w->text_attr, 0xE4);
  window_close(w);
}

TEST_F(CellsTest, TextCursorThroughTheBios) {
  const uint32_t before = pc98::interrupt_count(0x18);
  set_text_cursor(cell_offset(12, 34));
  EXPECT_EQ(pc98::interrupt_count(0x18), before + 1);
  EXPECT_EQ(pc98::last_interrupt_ax(0x18) >> 8, 0x13);
  EXPECT_EQ(pc98::text_cursor().offset, (12 * 80 + 34) * 2);
}

TEST_F(CellsTest, LastRowReadAtEveryUse) {
  pc98::pokeb(0x60, 0x112, 19);
  EXPECT_EQ(text_last_row(), 19);
  TextWindow* fits = window_new(1, 1, 78, 18);   // bottom row 19
  EXPECT_NE(fits, nullptr);
  EXPECT_EQ(window_new(1, 1, 78, 19), nullptr);  // bottom row 20
  pc98::pokeb(0x60, 0x112, 24);
  TextWindow* now_fits = window_new(1, 1, 78, 19);
  EXPECT_NE(now_fits, nullptr);
  // Made while 24 rows were usable, framed after the byte dropped to 19.
  pc98::pokeb(0x60, 0x112, 19);
  EXPECT_EQ(window_open(now_fits, 2, 6, 0, ""), 1);
  window_close(now_fits);
  window_close(fits);
}

}  // namespace
