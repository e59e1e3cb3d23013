// The composite screen as a picture a terminal draws: a sixel image (DEC's
// format, as xterm and others read it) or the kitty graphics protocol.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/tty/terminal_writer.h"

namespace host {

// rgb: width x height dots, 3 bytes each, row by row, in the eight PC-98
// colours (each channel 0 or 255). The sixel image gives its palette in
// percent (255 as 100, so the terminal shows the colours exactly), its size
// in raster attributes, and runs of one sixel as repeats.
std::string encode_sixel(const std::vector<uint8_t>& rgb, int width, int height);

// The kitty graphics protocol: the dots as a PNG file (f=100, a palette PNG
// for the screen's eight colours; the raw RGB dots, f=24, where no PNG can be
// made) in base64, in chunks of 4096 characters, as image id with one
// placement at the cursor that does not move the cursor; the terminal
// answers nothing (q=2). The image's earlier placements are deleted first.
std::string encode_kitty(const std::vector<uint8_t>& rgb, int width, int height, int id);

// The same pictures as pieces of a few KiB for the terminal's writer, each
// with the bytes that end it if the writing stops inside it or after it: a
// sixel image cut between its bands (the string terminator ends it), a
// kitty picture one chunk a piece (the terminator, and while more chunks
// were to come, a last chunk that ends the upload). Joined, they are the
// bytes above.
std::vector<terminal::Piece> sixel_pieces(const std::vector<uint8_t>& rgb, int width, int height);
std::vector<terminal::Piece> kitty_pieces(const std::vector<uint8_t>& rgb, int width, int height,
                                          int id);

// The kitty graphics command that deletes image id and its placements from
// the screen; the terminal answers nothing.
std::string kitty_delete(int id);

// The query that a terminal with the kitty graphics protocol answers with
// "ESC _ G i=31;OK ESC \".
std::string kitty_query();

}  // namespace host
