// The screen as a terminal picture: sixel bytes of small images worked out
// by hand, the kitty protocol's chunks decoded back to the dots, and where
// the picture goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/tty/terminal_picture.h"
#include "host/tty/tty.h"
#include "tests/support/png_file.h"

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

// The commands of a kitty picture after the deletion of its earlier
// placements: the first command's keys, and the payloads joined.
struct KittyFrame {
  std::string keys;
  std::string payload;
  size_t chunks = 0;
  size_t longest_chunk = 0;
  bool continued_but_last = true;  // m=1 on every chunk but the last, m=0 there
};
KittyFrame kitty_frame(const std::string& bytes) {
  KittyFrame f;
  size_t at = bytes.find("\x1b\\") + 2;  // past the deletion
  while (at < bytes.size()) {
    EXPECT_EQ(bytes.compare(at, 3, "\x1b_G"), 0);
    const size_t semicolon = bytes.find(';', at);
    const size_t end = bytes.find("\x1b\\", semicolon);
    const std::string keys = bytes.substr(at + 3, semicolon - at - 3);
    if (f.chunks == 0) f.keys = keys;
    const bool more = keys.size() >= 3 && keys.compare(keys.size() - 3, 3, "m=1") == 0;
    f.payload += bytes.substr(semicolon + 1, end - semicolon - 1);
    f.longest_chunk = std::max(f.longest_chunk, end - semicolon - 1);
    ++f.chunks;
    at = end + 2;
    if (more == (at >= bytes.size())) f.continued_but_last = false;
  }
  return f;
}

TEST(TerminalPicture, KittyOneDotIsAPngOfThatDot) {
  const std::vector<uint8_t> red{255, 0, 0};
  const std::string bytes = host::encode_kitty(red, 1, 1, 1);
  const std::string deletion = "\x1b_Ga=d,d=i,i=1,q=2\x1b\\";
  EXPECT_EQ(bytes.compare(0, deletion.size(), deletion), 0);
  const KittyFrame f = kitty_frame(bytes);
  EXPECT_EQ(f.keys, "a=T,f=100,i=1,C=1,q=2,m=0");
  EXPECT_EQ(f.chunks, 1u);
  const test_support::Picture png = test_support::read_png_bytes(test_support::unbase64(f.payload));
  EXPECT_EQ(png.rgb, red);
  EXPECT_EQ(png.width, 1);
  EXPECT_EQ(png.height, 1);
}

TEST(TerminalPicture, KittyWholeScreenInChunksDecodesToItsDots) {
  // All eight colours: stripes above, dots of any colour below (enough
  // for the PNG to take many chunks).
  std::vector<uint8_t> screen(640 * 400 * 3, 0);
  uint32_t noise = 1;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      noise = noise * 1103515245u + 12345u;
      const uint32_t c = y < 200 ? static_cast<uint32_t>(x / 80) : noise >> 16 & 7;
      put(screen, 640, x, y, (c & 2) != 0 ? 255 : 0, (c & 4) != 0 ? 255 : 0, (c & 1) != 0 ? 255 : 0);
    }
  const std::string bytes = host::encode_kitty(screen, 640, 400, 1);
  const KittyFrame f = kitty_frame(bytes);
  EXPECT_EQ(f.keys.rfind("a=T,f=100,i=1,C=1,q=2,", 0), 0u) << f.keys;
  EXPECT_GT(f.chunks, 1u);
  EXPECT_EQ(f.longest_chunk, 4096u);
  EXPECT_TRUE(f.continued_but_last);
  const test_support::Picture png = test_support::read_png_bytes(test_support::unbase64(f.payload));
  EXPECT_TRUE(png.rgb == screen) << "the dots differ";
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 400);
  // The raw dots would be 1,024,000 characters of base64.
  EXPECT_LT(f.payload.size(), 1024000u / 4);
}

// The pieces the writer sends: a kitty picture a chunk each, every chunk
// but the last ended, if cut, by ST and an empty last chunk; a sixel image
// cut after whole bands, each piece ended by ST. Joined, the bytes above.
TEST(TerminalPicture, PiecesEndWhatTheyLeaveOpen) {
  // Dots of the eight colours in no order, so that even the PNG kitty is
  // sent takes many chunks.
  std::vector<uint8_t> screen(640 * 400 * 3, 0);
  uint32_t seed = 1;
  for (size_t i = 0; i < screen.size(); i += 3) {
    seed = seed * 1103515245u + 12345u;
    const unsigned colour = (seed >> 16) & 7;
    screen[i] = (colour & 2) ? 255 : 0;
    screen[i + 1] = (colour & 4) ? 255 : 0;
    screen[i + 2] = (colour & 1) ? 255 : 0;
  }
  const std::vector<host::terminal::Piece> kitty = host::kitty_pieces(screen, 640, 400, 1);
  ASSERT_GT(kitty.size(), 10u);  // the deletion, then the chunks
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
  // The least it needs, as the README says: 107 x 32 cells.
  EXPECT_TRUE(host::place_picture(32, 107, 6, 13).fits);
  EXPECT_FALSE(host::place_picture(31, 107, 6, 13).fits);
  EXPECT_FALSE(host::place_picture(32, 106, 6, 13).fits);
  // Dots per cell unknown: the top left of a terminal larger than the screen.
  const host::PicturePlace b = host::place_picture(26, 80, 0, 0);
  EXPECT_TRUE(b.fits);
  EXPECT_EQ(b.row, 0);
  EXPECT_FALSE(host::place_picture(25, 80, 0, 0).fits);
}

}  // namespace
