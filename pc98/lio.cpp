// The graphics BIOS in ROM: its entry table, its settings, the plane's dots
// and the parameter-block access that every service shares.
#include "pc98/lio.h"

#include <algorithm>
#include <cstring>

#include "pc98/lio_state.h"
#include "pc98/memory.h"

namespace pc98 {
namespace lio {
namespace {

// The entries in the order of the ROM's table: interrupt and service.
struct Entry {
  uint8_t interrupt;
  InterruptRoutine service;
};
constexpr Entry kEntries[kLioEntries] = {
    {0xA0, ginit},  {0xA1, gscreen}, {0xA2, gview},  {0xA3, gcolor1}, {0xA4, unused},
    {0xA5, gcls},   {0xA6, unused},  {0xA7, gline},  {0xA8, unused},  {0xA9, unused},
    {0xAA, unused}, {0xAB, unused},  {0xAC, gput1},  {0xAD, unused},  {0xAE, groll},
    {0xAF, unused}, {0xCE, unused},
};
constexpr uint16_t kFirstEntryOff = 0x0100;
constexpr uint16_t kEntrySpacing = 0x0010;

}  // namespace

Settings& settings() {
  static Settings s;
  return s;
}

std::vector<PatternPut>& recent_puts() {
  static std::vector<PatternPut> puts;
  return puts;
}

bool in_view(int x, int y) {
  const Settings& s = settings();
  return x >= s.view_x1 && x <= s.view_x2 && y >= s.view_y1 && y <= s.view_y2;
}

void fill_in_view(int x1, int y1, int x2, int y2, uint8_t colour) {
  const Settings& s = settings();
  if (x1 > x2) { const int t = x1; x1 = x2; x2 = t; }
  if (y1 > y2) { const int t = y1; y1 = y2; y2 = t; }
  // Clipped to the view port, and to the screen should the port reach past it.
  x1 = std::max({x1, s.view_x1, 0});
  y1 = std::max({y1, s.view_y1, 0});
  x2 = std::min({x2, s.view_x2, kGraphicsWidth - 1});
  y2 = std::min({y2, s.view_y2, kGraphicsHeight - 1});
  if (x1 > x2 || y1 > y2) return;
  // A line of the rectangle is a run of bytes: the two end bytes take only
  // the dots inside, the bytes between are filled whole.
  const int first = x1 / 8, last = x2 / 8;
  const uint8_t first_mask = static_cast<uint8_t>(0xFF >> (x1 % 8));
  const uint8_t last_mask = static_cast<uint8_t>(0xFF << (7 - x2 % 8));
  for (int p = 0; p < 3; ++p) {
    const uint8_t fill = (colour & (1 << p)) ? 0xFF : 0x00;
    uint8_t* line = plane(p) + y1 * kLineBytes;
    for (int y = y1; y <= y2; ++y, line += kLineBytes) {
      if (first == last) {
        const uint8_t mask = static_cast<uint8_t>(first_mask & last_mask);
        line[first] = static_cast<uint8_t>((line[first] & ~mask) | (fill & mask));
        continue;
      }
      line[first] = static_cast<uint8_t>((line[first] & ~first_mask) | (fill & first_mask));
      if (last - first > 1) std::memset(line + first + 1, fill, static_cast<size_t>(last - first - 1));
      line[last] = static_cast<uint8_t>((line[last] & ~last_mask) | (fill & last_mask));
    }
  }
}

uint8_t param_byte(const Regs& r, int offset) {
  return peekb(r.ds, static_cast<uint16_t>(r.bx + offset));
}
uint16_t param_word(const Regs& r, int offset) {
  return peekw(r.ds, static_cast<uint16_t>(r.bx + offset));
}
int16_t param_int(const Regs& r, int offset) { return static_cast<int16_t>(param_word(r, offset)); }

void unused(Regs& r) { answer(r, kOk); }

}  // namespace lio

const uint8_t* graphics_plane(int p) { return lio::plane(p); }
uint8_t graphics_dot(int x, int y) { return lio::dot(x, y); }
void set_graphics_dot(int x, int y, uint8_t colour) { lio::set_dot(x, y, static_cast<uint8_t>(colour & 7)); }

const std::vector<PatternPut>& pattern_puts() { return lio::recent_puts(); }

void lio_install() {
  lio::settings() = lio::Settings{};
  lio::recent_puts().clear();
  pokew(kLioRomSeg, kLioTableCountOff, kLioEntries);
  pokew(kLioRomSeg, static_cast<uint16_t>(kLioTableCountOff + 2), 0);
  for (int i = 0; i < kLioEntries; ++i) {
    const uint16_t entry_off = static_cast<uint16_t>(lio::kFirstEntryOff + i * lio::kEntrySpacing);
    const uint16_t slot = static_cast<uint16_t>(kLioTableEntriesOff + i * 4);
    pokew(kLioRomSeg, slot, lio::kEntries[i].interrupt);
    pokew(kLioRomSeg, static_cast<uint16_t>(slot + 2), entry_off);
    place_routine(far_ptr(kLioRomSeg, entry_off), lio::kEntries[i].service);
  }
}

}  // namespace pc98
