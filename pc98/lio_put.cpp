// Graphics BIOS pattern put (interrupt ACh): words 0, 2 the top-left dot;
// words 4, 6 the pattern's offset and segment; word 8 its length with the
// 4-byte size header; byte 10 the mode (0 PSET, 1 NOT, 2 OR, 3 AND, 4 XOR);
// byte 11 the colour switch and bytes 12, 13 the foreground and background.
// The pattern is a width and a height in dots, then its rows, one bit a dot.
// With the colour switch 1, set dots take the foreground and clear dots the
// background; with 0 the pattern holds one plane for each colour bit (blue,
// red, green) after the other. A pattern not wholly inside the view port is
// refused and nothing is drawn.
#include <cstring>

#include "pc98/lio_state.h"
#include "pc98/memory.h"

namespace pc98::lio {
namespace {

enum Mode : uint8_t { kPset = 0, kNot = 1, kOr = 2, kAnd = 3, kXor = 4 };

// The widest pattern: the whole screen line (it must lie inside the view
// port, which lies inside the screen).
constexpr int kMaxRowBytes = kLineBytes;
// Patterns kept for pattern_puts(): up to the size of a 16-dot glyph at 8 x 8.
constexpr int kMostKeptSide = 16 * 8;

// One pattern row onto one screen line of one plane, eight dots at a time:
// row holds the row's colour bits with a 0 byte before and after them; byte
// k of the line takes the dots of row bytes j - 1 and j shifted into place,
// combined with the old dots by the mode, the end bytes masked to the dots
// the pattern covers.
template <Mode M>
uint8_t combine(uint8_t old_bits, uint8_t bits) {
  if constexpr (M == kPset) return bits;
  else if constexpr (M == kNot) return static_cast<uint8_t>(~bits);
  else if constexpr (M == kOr) return static_cast<uint8_t>(old_bits | bits);
  else if constexpr (M == kAnd) return static_cast<uint8_t>(old_bits & bits);
  else return static_cast<uint8_t>(old_bits ^ bits);
}
template <Mode M>
void put_row(uint8_t* line, const uint8_t* row, int first, int last, int shift,
             uint8_t first_mask, uint8_t last_mask) {
  auto bits_at = [&](int k) {
    const int j = k - first + 1;
    return static_cast<uint8_t>((row[j - 1] << (8 - shift)) | (row[j] >> shift));
  };
  auto put_masked = [&](int k, uint8_t mask) {
    const uint8_t old_bits = line[k];
    line[k] = static_cast<uint8_t>((old_bits & ~mask) | (combine<M>(old_bits, bits_at(k)) & mask));
  };
  if (first == last) {
    put_masked(first, static_cast<uint8_t>(first_mask & last_mask));
    return;
  }
  put_masked(first, first_mask);
  for (int k = first + 1; k < last; ++k) line[k] = combine<M>(line[k], bits_at(k));
  put_masked(last, last_mask);
}

using RowPut = void (*)(uint8_t*, const uint8_t*, int, int, int, uint8_t, uint8_t);
constexpr RowPut kRowPuts[] = {put_row<kPset>, put_row<kNot>, put_row<kOr>, put_row<kAnd>,
                               put_row<kXor>};

}  // namespace

void gput1(Regs& r) {
  const Settings& s = settings();
  const int x = param_int(r, 0), y = param_int(r, 2);
  const FarPtr pattern = far_ptr(param_word(r, 6), param_word(r, 4));
  const uint32_t length = param_word(r, 8);
  const uint8_t mode = param_byte(r, 10), colour_switch = param_byte(r, 11);
  uint8_t foreground = param_byte(r, 12), background = param_byte(r, 13);
  if (foreground == kKeep) foreground = s.foreground;
  if (background == kKeep) background = s.background;

  const int width = peekw(pattern), height = peekw(far_add(pattern, 2));
  const uint32_t row_bytes = static_cast<uint32_t>(width + 7) / 8;
  const uint32_t plane_bytes = row_bytes * static_cast<uint32_t>(height);
  const uint32_t needed = 4 + plane_bytes * (colour_switch == 1 ? 1 : 3);
  const bool inside = x >= s.view_x1 && y >= s.view_y1 && x + width - 1 <= s.view_x2 &&
                      y + height - 1 <= s.view_y2;
  if (mode > kXor || colour_switch > 1 || foreground > 7 || background > 7 || width == 0 ||
      height == 0 || length < needed || !inside || row_bytes > kMaxRowBytes) {
    answer(r, kIllegal);
    return;
  }

  // A plane at a time, a pattern row at a time: the row's colour bits
  // gathered first (with the colour switch, a set dot takes the plane's
  // bit of the foreground and a clear dot that of the background), then
  // put onto the screen line.
  const int shift = x % 8;
  const int first = x / 8, last = (x + width - 1) / 8;
  const uint8_t first_mask = static_cast<uint8_t>(0xFF >> shift);
  const uint8_t last_mask = static_cast<uint8_t>(0xFF << (7 - (x + width - 1) % 8));
  const RowPut put = kRowPuts[mode];
  // A pattern that neither wraps its segment nor the address space is read
  // in place; one that does, a byte at a time through its far address.
  const bool in_place = pattern.off + needed <= 0x10000u && pattern.linear() + needed <= kMemorySize;
  uint8_t row[kMaxRowBytes + 2] = {};
  for (int p = 0; p < 3; ++p) {
    const bool fg = (foreground >> p) & 1, bg = (background >> p) & 1;
    // The colour bits of a pattern byte b: (b & keep) ^ flip.
    uint8_t keep = 0xFF, flip = 0;
    if (colour_switch == 1) {
      keep = fg == bg ? 0 : 0xFF;
      flip = bg ? 0xFF : 0;
    }
    uint16_t at = static_cast<uint16_t>(4 + (colour_switch == 1 ? 0 : p * plane_bytes));
    uint8_t* line = plane(p) + y * kLineBytes;
    for (int py = 0; py < height; ++py, line += kLineBytes) {
      if (in_place) {
        const uint8_t* from = host_ptr(pattern) + at;
        for (uint32_t j = 0; j < row_bytes; ++j) row[j + 1] = static_cast<uint8_t>((from[j] & keep) ^ flip);
        at = static_cast<uint16_t>(at + row_bytes);
      } else {
        for (uint32_t j = 0; j < row_bytes; ++j, ++at)
          row[j + 1] = static_cast<uint8_t>((peekb(far_add(pattern, at)) & keep) ^ flip);
      }
      put(line, row, first, last, shift, first_mask, last_mask);
    }
  }
  if (mode == kPset && colour_switch == 1 && width <= kMostKeptSide && height <= kMostKeptSide) {
    std::vector<PatternPut>& puts = recent_puts();
    if (puts.size() >= static_cast<size_t>(kPatternPutsKept)) puts.erase(puts.begin());
    PatternPut p{x, y, width, height, foreground, background, std::vector<uint8_t>(plane_bytes)};
    if (in_place) {
      std::memcpy(p.rows.data(), host_ptr(pattern) + 4, plane_bytes);
    } else {
      for (uint32_t i = 0; i < plane_bytes; ++i) p.rows[i] = peekb(far_add(pattern, static_cast<uint16_t>(4 + i)));
    }
    puts.push_back(std::move(p));
  }
  answer(r, kOk);
}

}  // namespace pc98::lio
