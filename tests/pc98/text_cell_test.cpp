// The text-VRAM cell: what each code word is, JIS codes and cell words both
// ways, and how every reader of the screen takes a one-cell character that
// was written as a pair of halves.
#include "pc98/text_cell.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc98/font.h"
#include "pc98/machine.h"
#include "pc98/screen.h"
#include "pc98/screen_text.h"

namespace {

using pc98::CellKind;

class TextCellTest : public ::testing::Test {
 protected:
  void SetUp() override { pc98::machine_reset(); }
};

TEST_F(TextCellTest, KindOfEachCodeWord) {
  struct Case {
    uint16_t code;
    CellKind kind;
  };
  const Case cases[] = {
      {0x0020, CellKind::kOneByte},       {0x0041, CellKind::kOneByte},
      {0x00B1, CellKind::kOneByte},       {0x00FF, CellKind::kOneByte},
      {0x2204, CellKind::kLeftHalf},      {0x2284, CellKind::kRightHalf},
      {0x2110, CellKind::kLeftHalf},      {0x2190, CellKind::kRightHalf},
      {0x4108, CellKind::kLeftHalf},      {0x4109, CellKind::kOneCellKanji},
      {0x400A, CellKind::kOneCellKanji}, {0x240B, CellKind::kOneCellKanji},
      {0x410C, CellKind::kLeftHalf},      {0x4189, CellKind::kRightHalf},
      {0x0100, CellKind::kLeftHalf},      {0x0180, CellKind::kRightHalf},
  };
  for (const Case& c : cases) EXPECT_EQ(pc98::cell_kind(c.code), c.kind) << std::hex << c.code;
}

TEST_F(TextCellTest, JisCodesAndCellWords) {
  // JIS (row high, cell low) and the word of the left or only cell.
  struct Case {
    uint16_t jis, word;
  };
  const Case cases[] = {{0x2422, 0x2204},   // あ
                        {0x3021, 0x2110},   // 亜, the first kanji of level 1
                        {0x2941, 0x4109},   // one-cell A
                        {0x2B24, 0x240B}};  // one-cell ─
  for (const Case& c : cases) {
    EXPECT_EQ(pc98::jis_to_cell_code(c.jis), c.word) << std::hex << c.jis;
    EXPECT_EQ(pc98::cell_code_to_jis(c.word), c.jis) << std::hex << c.word;
    EXPECT_EQ(pc98::cell_code_to_jis(c.word | pc98::kRightHalfBit), c.jis) << std::hex << c.word;
  }
  EXPECT_FALSE(pc98::jis_row_is_one_cell(0x28));
  EXPECT_TRUE(pc98::jis_row_is_one_cell(0x29));
  EXPECT_TRUE(pc98::jis_row_is_one_cell(0x2B));
  EXPECT_FALSE(pc98::jis_row_is_one_cell(0x2C));
}

TEST_F(TextCellTest, APairIsALeftHalfWithItsOwnRightHalfBeside) {
  pc98::put_text_cell(0, 0, 0x2204, 0xE1);
  pc98::put_text_cell(0, 1, 0x2284, 0xE1);
  pc98::put_text_cell(0, 2, 0x2204, 0xE1);
  pc98::put_text_cell(0, 3, 0x2190, 0xE1);  // another character's right half
  pc98::put_text_cell(0, 4, 0x4109, 0xE1);
  pc98::put_text_cell(0, 5, 0x4189, 0xE1);
  pc98::put_text_cell(0, 79, 0x2204, 0xE1);
  pc98::put_text_cell(1, 0, 0x2284, 0xE1);  // the row below does not continue it
  EXPECT_TRUE(pc98::two_cell_pair_at(0, 0));
  EXPECT_FALSE(pc98::two_cell_pair_at(0, 1));
  EXPECT_FALSE(pc98::two_cell_pair_at(0, 2));
  EXPECT_FALSE(pc98::two_cell_pair_at(0, 4)) << "a one-cell character is no left half";
  EXPECT_FALSE(pc98::two_cell_pair_at(0, 79));
  EXPECT_FALSE(pc98::two_cell_pair_at(0, -1));
  EXPECT_EQ(pc98::text_code_at(0, 1), 0x2284);
  EXPECT_EQ(pc98::text_attr_at(0, 1), 0xE1);
}

// A one-cell character of row 29h written as two halves (4109h, 4189h), as
// a writer of two-cell characters leaves it. 4109h is the one cell of A;
// 4189h has the half bit, so it is a right half, and the right half of a
// glyph one cell wide has no dots. Every reader shows A once, then a blank.
TEST_F(TextCellTest, AOneCellCharacterWrittenAsAPairShowsOnceThenABlank) {
  pc98::put_text_cell(2, 10, 0x4109, 0xE1);
  pc98::put_text_cell(2, 11, 0x4189, 0xE1);

  EXPECT_EQ(pc98::cell_char(2, 10).ch, U'A');
  EXPECT_EQ(pc98::cell_char(2, 10).columns, 1);
  EXPECT_EQ(pc98::cell_char(2, 11).ch, U' ');
  EXPECT_EQ(pc98::cell_char(2, 11).columns, 1);
  EXPECT_EQ(pc98::screen_text_utf8().substr(2 * 81 + 10, 2), "A ");

  std::vector<uint8_t> rgb;
  pc98::render_screen_rgb(rgb);
  const pc98::GlyphRows a = pc98::font_glyph(0x2941);
  int left_dots = 0, right_dots = 0, glyph_dots = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool set = (a.rows[y * a.width_bytes] & (0x80 >> x)) != 0;
      glyph_dots += set;
      const size_t at = ((static_cast<size_t>(32 + y) * 640) + 80 + x) * 3;
      const bool left_white = rgb[at] == 0xFF && rgb[at + 1] == 0xFF && rgb[at + 2] == 0xFF;
      EXPECT_EQ(left_white, set) << x << "," << y;
      left_dots += left_white;
      right_dots += rgb[at + 8 * 3] != 0 || rgb[at + 8 * 3 + 1] != 0 || rgb[at + 8 * 3 + 2] != 0;
    }
  }
  EXPECT_GT(glyph_dots, 10) << "the one-cell A has a glyph";
  EXPECT_EQ(left_dots, glyph_dots);
  EXPECT_EQ(right_dots, 0) << "the right half shows no second A";
}

}  // namespace
