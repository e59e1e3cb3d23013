// Sixel and kitty-graphics encoders for the eight-colour screen.
#include "host/tty/terminal_picture.h"

#include <array>
#include <cstdio>

#include "host/png.h"

namespace host {
namespace {

// The protocols' escapes. A kitty graphics command is an APC "ESC _ G"
// ended by ST "ESC \"; a sixel image is a DCS "ESC P" whose parameters
// are 0 (aspect from the raster attributes), 1 (dots no colour sets keep
// what lies behind) and 0 (the grid size of the terminal), then "q", ended
// by ST.
constexpr char kKittyEscStart[] = "\x1b_G";
constexpr char kStringTerminator[] = "\x1b\\";
constexpr char kSixelEscStart[] = "\x1bP0;1;0q";
// A kitty upload cut short is ended by a last chunk without data: the
// terminal drops what it gathered (q=2: without a word).
constexpr char kKittyUploadEnd[] = "\x1b_Gm=0,q=2;\x1b\\";
// About how long a piece of a picture is.
constexpr size_t kPieceSize = 4096;

// The PC-98 colour number of a dot: bit 0 blue, bit 1 red, bit 2 green.
int colour_of(const uint8_t* p) {
  return (p[2] != 0 ? 1 : 0) | (p[0] != 0 ? 2 : 0) | (p[1] != 0 ? 4 : 0);
}

void append_run(std::string& out, char sixel, int count) {
  if (count <= 0) return;
  if (count > 3) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<size_t>(count), sixel);
  }
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const uint8_t* data, size_t n) {
  std::string out;
  out.reserve((n + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < n; i += 3) {
    const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  if (i < n) {
    const uint32_t v = (uint32_t{data[i]} << 16) | (i + 1 < n ? uint32_t{data[i + 1]} << 8 : 0);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += i + 1 < n ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

std::vector<terminal::Piece> sixel_pieces(const std::vector<uint8_t>& rgb, int width,
                                          int height) {
  std::vector<terminal::Piece> pieces;
  std::string out;
  out.reserve(64 * 1024);
  // Every dot here has a colour; the raster attributes give the aspect
  // ratio 1:1 and the size.
  out += kSixelEscStart;
  out += "\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (int c = 0; c < 8; ++c) {
    const int r = (c & 2) != 0 ? 100 : 0, g = (c & 4) != 0 ? 100 : 0, b = (c & 1) != 0 ? 100 : 0;
    out += "#" + std::to_string(c) + ";2;" + std::to_string(r) + ";" + std::to_string(g) + ";" +
           std::to_string(b);
  }
  std::vector<uint8_t> bits(static_cast<size_t>(width) * 8);
  for (int band = 0; band < height; band += 6) {
    // bits[c * width + x]: the sixel of colour c at column x in this band.
    std::fill(bits.begin(), bits.end(), 0);
    std::array<bool, 8> used{};
    for (int dy = 0; dy < 6 && band + dy < height; ++dy) {
      const uint8_t* row = &rgb[static_cast<size_t>(band + dy) * width * 3];
      for (int x = 0; x < width; ++x) {
        const int c = colour_of(row + x * 3);
        bits[static_cast<size_t>(c) * width + x] |= static_cast<uint8_t>(1 << dy);
        used[c] = true;
      }
    }
    bool first = true;
    for (int c = 0; c < 8; ++c) {
      if (!used[c]) continue;
      if (!first) out += '$';  // back to the band's start for the next colour
      first = false;
      out += '#';
      out += static_cast<char>('0' + c);
      const uint8_t* line = &bits[static_cast<size_t>(c) * width];
      // Trailing empty sixels are left out.
      int end = width;
      while (end > 0 && line[end - 1] == 0) --end;
      int x = 0;
      while (x < end) {
        int run = 1;
        while (x + run < end && line[x + run] == line[x]) ++run;
        append_run(out, static_cast<char>(0x3F + line[x]), run);
        x += run;
      }
    }
    if (band + 6 < height) out += '-';
    // A piece ends with a band; the terminator ends the image if the rest
    // never comes.
    if (out.size() >= kPieceSize && band + 6 < height) {
      pieces.push_back({std::move(out), kStringTerminator});
      out.clear();
      out.reserve(2 * kPieceSize);
    }
  }
  out += kStringTerminator;
  pieces.push_back({std::move(out), kStringTerminator});
  return pieces;
}

std::string encode_sixel(const std::vector<uint8_t>& rgb, int width, int height) {
  std::string out;
  for (const terminal::Piece& p : sixel_pieces(rgb, width, height)) out += p.bytes;
  return out;
}

std::vector<terminal::Piece> kitty_pieces(const std::vector<uint8_t>& rgb, int width, int height,
                                          int id) {
  // A PNG (f=100) of the screen's eight colours is a palette PNG of some
  // kilobytes where the raw dots are 768,000 bytes; the raw dots (f=24) only
  // when no PNG can be made.
  std::string png;
  const bool as_png = png_of_rgb(rgb, width, height, png);
  const std::string data = as_png ? base64(reinterpret_cast<const uint8_t*>(png.data()), png.size())
                                  : base64(rgb.data(), static_cast<size_t>(width) * height * 3);
  std::vector<terminal::Piece> pieces;
  pieces.push_back({kitty_delete(id), kStringTerminator});
  for (size_t at = 0; at < data.size() || at == 0; at += kPieceSize) {
    const bool more = at + kPieceSize < data.size();
    std::string chunk = kKittyEscStart;
    if (at == 0) {
      chunk += as_png ? std::string("a=T,f=100")
                      : "a=T,f=24,s=" + std::to_string(width) + ",v=" + std::to_string(height);
      chunk += ",i=" + std::to_string(id) + ",C=1,q=2,";
    }
    chunk += more ? "m=1;" : "m=0;";
    chunk.append(data, at, kPieceSize);
    chunk += kStringTerminator;
    pieces.push_back({std::move(chunk), more ? std::string(kStringTerminator) + kKittyUploadEnd
                                             : std::string(kStringTerminator)});
    if (data.empty()) break;
  }
  return pieces;
}

std::string encode_kitty(const std::vector<uint8_t>& rgb, int width, int height, int id) {
  std::string out;
  for (const terminal::Piece& p : kitty_pieces(rgb, width, height, id)) out += p.bytes;
  return out;
}

std::string kitty_delete(int id) {
  return kKittyEscStart + ("a=d,d=i,i=" + std::to_string(id) + ",q=2") + kStringTerminator;
}

std::string kitty_query() {
  return kKittyEscStart + std::string("i=31,s=1,v=1,a=q,t=d,f=24;AAAA") + kStringTerminator;
}

}  // namespace host
