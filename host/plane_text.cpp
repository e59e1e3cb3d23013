// Glyphs found on the graphics plane: every 8 x 16 window of the plane's
// non-black dots is looked up in a table of the character generator's glyphs
// (one-byte glyphs whole, JIS glyphs by one of their 8-dot halves), and a
// window that matches is checked against the colours and the dots around it.
#include "host/plane_text.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "pc98/charset.h"
#include "pc98/font.h"
#include "pc98/lio.h"

namespace host {
namespace {

constexpr int kWidth = pc98::kGraphicsWidth;
constexpr int kHeight = pc98::kGraphicsHeight;
constexpr int kRowBytes = kWidth / 8 + 1;  // one spare byte for windows at the right edge

// 16 rows of 8 dots, row 0 in the top byte of hi.
struct Key {
  uint64_t hi = 0;
  uint64_t lo = 0;
  bool operator==(const Key&) const = default;
  bool empty() const { return (hi | lo) == 0; }
};

struct Glyph {
  Key key;          // the 8 x 16 dots the table finds it by
  uint16_t code;    // 80xxh one-byte, else JIS
  uint8_t width;    // 8 or 16 dots
  uint8_t key_x;    // where the key lies in the glyph: 0 or 8
  int next;         // the next glyph with the same key, -1 at the end
};

Key key_of(const uint8_t* rows, int stride, int offset) {
  Key k;
  for (int y = 0; y < 8; ++y) k.hi = k.hi << 8 | rows[y * stride + offset];
  for (int y = 8; y < 16; ++y) k.lo = k.lo << 8 | rows[y * stride + offset];
  return k;
}

constexpr int kSlotBits = 15;
size_t slot_of(const Key& k) {
  const uint64_t h = k.hi * 0x9E3779B97F4A7C15ULL ^ (k.lo + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL;
  return static_cast<size_t>(h >> (64 - kSlotBits));
}

// The glyphs that are text, in a table by key.
struct GlyphTable {
  std::vector<Glyph> glyphs;
  std::vector<int> slots = std::vector<int>(size_t{1} << kSlotBits, -1);  // first glyph of a slot
  // One bit for each short hash of a key in the table: most windows of a
  // picture are told apart here without touching the slots.
  std::array<uint64_t, 1024> seen{};
  static size_t short_hash(const Key& k) {
    return static_cast<size_t>((k.hi ^ (k.lo * 0xFF51AFD7ED558CCDULL)) * 0xC4CEB9FE1A85EC53ULL >> 48);
  }
  bool may_hold(const Key& k) const {
    const size_t h = short_hash(k);
    return (seen[h >> 6] >> (h & 63) & 1) != 0;
  }

  void add(uint16_t code, const uint8_t* rows, int width) {
    const int stride = width / 8;
    Key k = key_of(rows, stride, 0);
    uint8_t key_x = 0;
    if (k.empty() && width == 16) {
      k = key_of(rows, stride, 1);
      key_x = 8;
    }
    if (k.empty()) return;  // a blank is no text to find
    size_t s = slot_of(k);
    // Open addressing by key; glyphs of one key are chained.
    while (slots[s] >= 0 && !(glyphs[static_cast<size_t>(slots[s])].key == k))
      s = (s + 1) & ((size_t{1} << kSlotBits) - 1);
    seen[short_hash(k) >> 6] |= uint64_t{1} << (short_hash(k) & 63);
    glyphs.push_back(Glyph{k, code, static_cast<uint8_t>(width), key_x, slots[s]});
    slots[s] = static_cast<int>(glyphs.size() - 1);
  }
  int find(const Key& k) const {
    size_t s = slot_of(k);
    while (slots[s] >= 0) {
      if (glyphs[static_cast<size_t>(slots[s])].key == k) return slots[s];
      s = (s + 1) & ((size_t{1} << kSlotBits) - 1);
    }
    return -1;
  }
};

const GlyphTable& text_glyphs() {
  static const GlyphTable table = [] {
    GlyphTable t;
    for (int b = 0x21; b <= 0xDF; ++b) {
      if (b > 0x7E && b < 0xA1) continue;  // the machine's graphic pieces are not text
      t.add(static_cast<uint16_t>(0x8000 | b), pc98::font_glyph(static_cast<uint16_t>(0x8000 | b)).rows, 8);
    }
    for (int row = 0x21; row <= 0x7E; ++row) {
      if (row == 0x28) continue;  // line pieces
      for (int cell = 0x21; cell <= 0x7E; ++cell) {
        const auto code = static_cast<uint16_t>(row << 8 | cell);
        const pc98::GlyphRows g = pc98::font_glyph(code);
        if (g.width_bytes == 2 && g.height_units == 2) t.add(code, g.rows, 16);
      }
    }
    return t;
  }();
  return table;
}

using InkRows = std::vector<std::array<uint8_t, kRowBytes>>;

// 8 non-black dots from (x, y) on, bit 7 the leftmost.
uint8_t ink_byte(const InkRows& ink, int x, int y) {
  const auto& r = ink[static_cast<size_t>(y)];
  const int i = x >> 3, s = x & 7;
  return static_cast<uint8_t>((r[static_cast<size_t>(i)] << s | r[static_cast<size_t>(i) + 1] >> (8 - s)) & 0xFF);
}

Key window_key(const InkRows& ink, int x, int y) {
  Key k;
  for (int r = 0; r < 8; ++r) k.hi = k.hi << 8 | ink_byte(ink, x, y + r);
  for (int r = 8; r < 16; ++r) k.lo = k.lo << 8 | ink_byte(ink, x, y + r);
  return k;
}

// The glyph's dots at (x, y): one colour, and no dot outside its box
// (black or not) of any colour touching them. Returns the colour, 0 if not.
uint8_t standing_colour(const std::vector<uint8_t>& dots, const Glyph& g, int x, int y) {
  const pc98::GlyphRows rows = pc98::font_glyph(g.code);
  const int stride = g.width / 8;
  auto glyph_dot = [&](int gx, int gy) {
    return gx >= 0 && gx < g.width && gy >= 0 && gy < 16 &&
           (rows.rows[gy * stride + gx / 8] >> (7 - gx % 8) & 1) != 0;
  };
  auto plane = [&](int px, int py) -> uint8_t {
    if (px < 0 || px >= kWidth || py < 0 || py >= kHeight) return 0;
    return dots[static_cast<size_t>(py) * kWidth + static_cast<size_t>(px)] & 7;
  };
  uint8_t colour = 0;
  for (int gy = 0; gy < 16; ++gy) {
    for (int gx = 0; gx < g.width; ++gx) {
      const uint8_t c = plane(x + gx, y + gy);
      if (glyph_dot(gx, gy)) {
        if (colour == 0) colour = c;
        if (c != colour) return 0;
      } else if (c != 0) {
        return 0;
      }
    }
  }
  // The ring of dots just outside the box.
  for (int gy = -1; gy <= 16; ++gy) {
    for (int gx = -1; gx <= g.width; ++gx) {
      if (gy >= 0 && gy < 16 && gx >= 0 && gx < g.width) continue;
      if (plane(x + gx, y + gy) == 0) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (glyph_dot(gx + dx, gy + dy)) return 0;
    }
  }
  return colour;
}

// A cheap first look for what standing_colour rejects most often, a line
// through the box: a dot beside the glyph's dots, straight left or right,
// above or below, outside the box.
bool touched_straight(const InkRows& ink, const Glyph& g, int x, int y) {
  const pc98::GlyphRows rows = pc98::font_glyph(g.code);
  const int stride = g.width / 8;
  auto plane_ink = [&](int px, int py) {
    return px >= 0 && px < kWidth && py >= 0 && py < kHeight &&
           (ink[static_cast<size_t>(py)][static_cast<size_t>(px >> 3)] >> (7 - (px & 7)) & 1) != 0;
  };
  for (int gy = 0; gy < 16; ++gy) {
    const uint8_t* r = &rows.rows[gy * stride];
    if ((r[0] & 0x80) != 0 && plane_ink(x - 1, y + gy)) return true;
    if ((r[stride - 1] & 0x01) != 0 && plane_ink(x + g.width, y + gy)) return true;
  }
  for (int b = 0; b < stride; ++b) {
    if (y > 0 && (rows.rows[b] & ink_byte(ink, x + 8 * b, y - 1)) != 0) return true;
    if (y + 16 < kHeight && (rows.rows[15 * stride + b] & ink_byte(ink, x + 8 * b, y + 16)) != 0) return true;
  }
  return false;
}

}  // namespace

void read_plane_dots(std::vector<uint8_t>& dots) {
  // Eight dots of each plane's byte at a time, bit 7 the leftmost.
  dots.resize(static_cast<size_t>(pc98::kGraphicsWidth) * pc98::kGraphicsHeight);
  const uint8_t* blue = pc98::graphics_plane(0);
  const uint8_t* red = pc98::graphics_plane(1);
  const uint8_t* green = pc98::graphics_plane(2);
  for (int i = 0; i < pc98::kPlaneBytes; ++i) {
    uint8_t* d = &dots[static_cast<size_t>(i) * 8];
    for (int bit = 0; bit < 8; ++bit) {
      const int shift = 7 - bit;
      d[bit] = static_cast<uint8_t>((blue[i] >> shift & 1) | (red[i] >> shift & 1) << 1 | (green[i] >> shift & 1) << 2);
    }
  }
}

std::vector<PlaneChar> take_plane_text(std::vector<uint8_t>& dots, int cell_height) {
  const GlyphTable& table = text_glyphs();
  InkRows ink(kHeight);
  for (int y = 0; y < kHeight; ++y) {
    auto& r = ink[static_cast<size_t>(y)];
    const uint8_t* d = &dots[static_cast<size_t>(y) * kWidth];
    for (int i = 0; i < kRowBytes - 1; ++i) {
      uint8_t b = 0;
      for (int j = 0; j < 8; ++j) b = static_cast<uint8_t>(b << 1 | ((d[i * 8 + j] & 7) != 0));
      r[static_cast<size_t>(i)] = b;
    }
    r[kRowBytes - 1] = 0;
  }

  std::vector<PlaneChar> found;
  struct Box {
    int x, y, width;
  };
  std::vector<Box> boxes;
  auto overlaps = [&](int x, int y, int width) {
    for (const Box& b : boxes)
      if (x < b.x + b.width && b.x < x + width && y < b.y + 16 && b.y < y + 16) return true;
    return false;
  };
  for (int x = 0; x + 8 <= kWidth; ++x) {
    Key k;
    for (int y = 0; y < kHeight; ++y) {
      // The window of rows y-15 to y, rolled down one row at a time.
      k.hi = k.hi << 8 | k.lo >> 56;
      k.lo = k.lo << 8 | ink_byte(ink, x, y);
      if (y < 15 || k.empty() || !table.may_hold(k)) continue;
      const int top = y - 15;
      for (int gi = table.find(k); gi >= 0; gi = table.glyphs[static_cast<size_t>(gi)].next) {
        const Glyph& g = table.glyphs[static_cast<size_t>(gi)];
        const int gx = x - g.key_x;
        if (gx < 0 || gx + g.width > kWidth || overlaps(gx, top, g.width)) continue;
        if (g.width == 16 && !(window_key(ink, gx + 8 - g.key_x, top) ==
                               key_of(pc98::font_glyph(g.code).rows, 2, g.key_x == 0 ? 1 : 0)))
          continue;
        if (touched_straight(ink, g, gx, top)) continue;
        const uint8_t colour = standing_colour(dots, g, gx, top);
        if (colour == 0) continue;
        const bool one_byte = (g.code & 0xFF00) == 0x8000;
        found.push_back(PlaneChar{(top + 8) / cell_height, (gx + 4) / 8,
                                  one_byte ? pc98::onebyte_to_unicode(static_cast<uint8_t>(g.code))
                                           : pc98::jis_to_unicode(g.code),
                                  colour, g.width / 8});
        boxes.push_back(Box{gx, top, g.width});
        break;
      }
    }
  }
  // Cleared only now: a glyph's own dots are still there when a glyph
  // beside it is checked for dots touching it.
  for (const Box& b : boxes)
    for (int y = b.y; y < b.y + 16; ++y)
      for (int x = b.x; x < b.x + b.width; ++x) dots[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = 0;
  return found;
}

std::vector<PlaneChar> take_large_text(std::vector<uint8_t>& dots, int cell_height,
                                       const std::vector<pc98::PatternPut>& puts) {
  const GlyphTable& table = text_glyphs();
  std::vector<PlaneChar> found;
  std::vector<const pc98::PatternPut*> taken;
  for (const pc98::PatternPut& p : puts) {
    if (p.width <= 0 || p.height <= 0 || p.height % 16 != 0 || p.foreground == p.background) continue;
    if (p.x < 0 || p.y < 0 || p.x + p.width > kWidth || p.y + p.height > kHeight) continue;
    const int row_bytes = (p.width + 7) / 8;
    if (p.rows.size() < static_cast<size_t>(row_bytes) * static_cast<size_t>(p.height)) continue;
    auto pattern_dot = [&](int px, int py) {
      return (p.rows[static_cast<size_t>(py * row_bytes + px / 8)] >> (7 - px % 8) & 1) != 0;
    };
    const int sy = p.height / 16;
    // The narrower glyph first: an enlarged one-byte glyph is never also a
    // JIS glyph's blocks, but its blocks are halves of blocks of one.
    for (const int glyph_width : {8, 16}) {
      if (p.width % glyph_width != 0) continue;
      const int sx = p.width / glyph_width;
      if ((sx == 1 && sy == 1) || sx > 8 || sy > 8) continue;  // scale 1 is found on the plane
      // The glyph's dots: each a block of the pattern in one state.
      const int stride = glyph_width / 8;
      uint8_t rows[32] = {};
      bool blocks = true;
      for (int gy = 0; gy < 16 && blocks; ++gy) {
        for (int gx = 0; gx < glyph_width && blocks; ++gx) {
          const bool on = pattern_dot(gx * sx, gy * sy);
          for (int dy = 0; dy < sy && blocks; ++dy)
            for (int dx = 0; dx < sx && blocks; ++dx) blocks = pattern_dot(gx * sx + dx, gy * sy + dy) == on;
          if (on) rows[gy * stride + gx / 8] = static_cast<uint8_t>(rows[gy * stride + gx / 8] | 0x80 >> (gx % 8));
        }
      }
      if (!blocks) continue;
      Key k = key_of(rows, stride, 0);
      if (k.empty() && glyph_width == 16) k = key_of(rows, stride, 1);
      if (k.empty()) continue;
      // Of glyphs with the same dots (Ｋ and Greek Κ), the first of the
      // character set: the table chains the later ones first.
      int match = -1;
      for (int gi = table.find(k); gi >= 0; gi = table.glyphs[static_cast<size_t>(gi)].next) {
        const Glyph& g = table.glyphs[static_cast<size_t>(gi)];
        if (g.width == glyph_width &&
            std::memcmp(pc98::font_glyph(g.code).rows, rows, static_cast<size_t>(16 * stride)) == 0)
          match = gi;
      }
      if (match < 0) continue;
      // The plane shows it still: every dot of the glyph in the foreground,
      // and its box's other dots in the background but for a few (a line
      // drawn across the box since, through none of the glyph's dots).
      bool shows = true;
      int clear = 0, covered = 0;
      for (int py = 0; py < p.height && shows; ++py) {
        for (int px = 0; px < p.width && shows; ++px) {
          const uint8_t d = dots[static_cast<size_t>(p.y + py) * kWidth + static_cast<size_t>(p.x + px)] & 7;
          if (pattern_dot(px, py)) {
            shows = d == p.foreground;
          } else {
            ++clear;
            if (d != p.background) ++covered;
          }
        }
      }
      if (!shows || covered * 8 > clear) break;
      const Glyph& g = table.glyphs[static_cast<size_t>(match)];
      const bool one_byte = (g.code & 0xFF00) == 0x8000;
      found.push_back(PlaneChar{(p.y + 8 * sy) / cell_height, (p.x + 4 * sx) / 8,
                                one_byte ? pc98::onebyte_to_unicode(static_cast<uint8_t>(g.code))
                                         : pc98::jis_to_unicode(g.code),
                                static_cast<uint8_t>(p.foreground & 7), stride});
      taken.push_back(&p);
      break;
    }
  }
  // Cleared only now: each was checked against the plane as it is.
  for (const pc98::PatternPut* p : taken)
    for (int py = 0; py < p->height; ++py)
      std::memset(&dots[static_cast<size_t>(p->y + py) * kWidth + static_cast<size_t>(p->x)], 0,
                  static_cast<size_t>(p->width));
  return found;
}

}  // namespace host
