// The screen as a terminal picture: sixel bytes of small images worked out
// by hand, the kitty protocol's chunks, and where the picture goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/tty/terminal_picture.h"
#include "host/tty/tty.h"

namespace {

const std::string kPalette =
    "#0;2;0;0;0#1;2;0;0;100#2;2;100;0;0#3;2;100;0;100"
    "#4;2;0;100;0#5;2;0;100;100#6;2;100;100;0#7;2;100;100;100";

void put(std::vector<uint8_t>& rgb, int width, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
  p[0] = r;
  p[1] = g;
  p[2] = b;
}

TEST(TerminalPicture, SixelBandsColoursAndTheShortLastBand) {
  // 2 x 7: column 0 blue; column 1 red, its last dot white.
  std::vector<uint8_t> rgb(2 * 7 * 3);
  for (int y = 0; y < 7; ++y) {
    put(rgb, 2, 0, y, 0, 0, 255);
    if (y < 6) put(rgb, 2, 1, y, 255, 0, 0);
    else put(rgb, 2, 1, y, 255, 255, 255);
  }
  // Band 1: blue ~ at x 0; red ? then ~. Band 2 (one row): blue @; white ? @.
  EXPECT_EQ(host::encode_sixel(rgb, 2, 7),
            "\x1bP0;1;0q\"1;1;2;7" + kPalette + "#1~$#2?~-#1@$#7?@\x1b\\");
}

TEST(TerminalPicture, SixelRunsOfFourOrMoreAreRepeats) {
  std::vector<uint8_t> rgb(5 * 6 * 3);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 5; ++x) put(rgb, 5, x, y, 0, 255, 0);
  EXPECT_EQ(host::encode_sixel(rgb, 5, 6), "\x1bP0;1;0q\"1;1;5;6" + kPalette + "#4!5~\x1b\\");
}

TEST(TerminalPicture, KittyOneDotAndTheChunksOfAWholeScreen) {
  std::vector<uint8_t> red{255, 0, 0};
  EXPECT_EQ(host::encode_kitty(red, 1, 1, 1),
            "\x1b_Ga=d,d=i,i=1,q=2\x1b\\"
            "\x1b_Ga=T,f=24,s=1,v=1,i=1,C=1,q=2,m=0;/wAA\x1b\\");

  std::vector<uint8_t> screen(640 * 400 * 3, 0);
  const std::string bytes = host::encode_kitty(screen, 640, 400, 1);
  // 768,000 bytes are 1,024,000 base64 characters: 250 chunks of 4096.
  size_t chunks = 0, more = 0, payload = 0, at = 0;
  while ((at = bytes.find("m=", at)) != std::string::npos) {
    ++chunks;
    if (bytes[at + 2] == '1') ++more;
    const size_t start = bytes.find(';', at) + 1;
    const size_t end = bytes.find("\x1b\\", start);
    EXPECT_LE(end - start, 4096u);
    payload += end - start;
    at = end;
  }
  EXPECT_EQ(chunks, 250u);
  EXPECT_EQ(more, 249u);
  EXPECT_EQ(payload, 1024000u);
  EXPECT_NE(bytes.find("a=T,f=24,s=640,v=400,i=1"), std::string::npos);
}

// The pieces the writer sends: a kitty picture a chunk each, every chunk
// but the last ended, if cut, by ST and an empty last chunk; a sixel image
// cut after whole bands, each piece ended by ST. Joined, the bytes above.
TEST(TerminalPicture, PiecesEndWhatTheyLeaveOpen) {
  std::vector<uint8_t> screen(640 * 400 * 3, 0);
  for (size_t i = 0; i < screen.size(); i += 7) screen[i] = 255;  // many colour changes
  const std::vector<host::terminal::Piece> kitty = host::kitty_pieces(screen, 640, 400, 1);
  ASSERT_EQ(kitty.size(), 251u);  // the deletion, then 250 chunks
  std::string joined;
  for (size_t i = 0; i < kitty.size(); ++i) {
    joined += kitty[i].bytes;
    EXPECT_TRUE(kitty[i].bytes.starts_with("\x1b_G")) << i;
    EXPECT_TRUE(kitty[i].bytes.ends_with("\x1b\\")) << i;
    const bool more = i > 0 && i + 1 < kitty.size();
    EXPECT_EQ(kitty[i].ending, more ? "\x1b\\\x1b_Gm=0,q=2;\x1b\\" : "\x1b\\") << i;
  }
  EXPECT_EQ(joined, host::encode_kitty(screen, 640, 400, 1));

  const std::vector<host::terminal::Piece> sixel = host::sixel_pieces(screen, 640, 400);
  ASSERT_GT(sixel.size(), 2u);
  joined.clear();
  for (size_t i = 0; i < sixel.size(); ++i) {
    joined += sixel[i].bytes;
    EXPECT_EQ(sixel[i].ending, "\x1b\\") << i;
    if (i + 1 < sixel.size()) {
      EXPECT_TRUE(sixel[i].bytes.ends_with("-")) << "piece " << i << " does not end with a band";
      EXPECT_GE(sixel[i].bytes.size(), 4096u);
    }
  }
  EXPECT_TRUE(sixel.back().bytes.ends_with("\x1b\\"));
  EXPECT_EQ(joined, host::encode_sixel(screen, 640, 400));
}

TEST(TerminalPicture, ThePictureIsCentredWhereItFits) {
  // xterm's 6 x 13 font: 107 x 31 cells, and a line to spare.
  const host::PicturePlace a = host::place_picture(34, 110, 6, 13);
  EXPECT_TRUE(a.fits);
  EXPECT_EQ(a.row, 1);
  EXPECT_EQ(a.column, 1);
  EXPECT_FALSE(host::place_picture(31, 110, 6, 13).fits);
  EXPECT_FALSE(host::place_picture(34, 106, 6, 13).fits);
  // Dots per cell unknown: the top left of a terminal larger than the screen.
  const host::PicturePlace b = host::place_picture(26, 80, 0, 0);
  EXPECT_TRUE(b.fits);
  EXPECT_EQ(b.row, 0);
  EXPECT_FALSE(host::place_picture(25, 80, 0, 0).fits);
}

}  // namespace
