// Inside the graphics BIOS: its settings, the plane's dots, parameter-block
// access and the services behind the ROM's entries.
#pragma once
#include <cstdint>

#include "pc98/cpu.h"
#include "pc98/lio.h"
#include "pc98/memory.h"

namespace pc98::lio {

constexpr uint8_t kOk = 0x00;
constexpr uint8_t kIllegal = 0x05;  // an illegal parameter
constexpr uint8_t kKeep = 0xFF;     // "leave unchanged" / "draw nothing" / foreground

// What the graphics BIOS remembers between calls.
struct Settings {
  uint8_t foreground = 7;
  uint8_t background = 0;
  uint8_t border = 0;
  uint8_t palette_mode = 0;
  int view_x1 = 0, view_y1 = 0, view_x2 = 639, view_y2 = 399;  // inclusive
  uint8_t screen_mode = 3, screen_switch = 0, active_page = 0, display_page = 0;
};
Settings& settings();
// The patterns put whole, newest last (pattern_puts() in pc98/lio.h).
std::vector<PatternPut>& recent_puts();

// The three planes, blue, red, green: 80 bytes a line, bit 7 the leftmost dot.
inline uint8_t* plane(int p) {
  constexpr uint16_t kSegs[3] = {kPlaneBlueSeg, kPlaneRedSeg, kPlaneGreenSeg};
  return host_ptr(far_ptr(kSegs[p], 0));
}
constexpr int kLineBytes = kGraphicsWidth / 8;

inline bool on_screen(int x, int y) {
  return x >= 0 && y >= 0 && x < kGraphicsWidth && y < kGraphicsHeight;
}

// Dots of the plane; coordinates outside the screen are ignored (set) or 0.
inline uint8_t dot(int x, int y) {
  if (!on_screen(x, y)) return 0;
  const int at = y * kLineBytes + x / 8;
  const int shift = 7 - x % 8;
  return static_cast<uint8_t>(((plane(0)[at] >> shift) & 1) | (((plane(1)[at] >> shift) & 1) << 1) |
                              (((plane(2)[at] >> shift) & 1) << 2));
}
inline void set_dot(int x, int y, uint8_t colour) {
  if (!on_screen(x, y)) return;
  const int at = y * kLineBytes + x / 8;
  const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
  for (int p = 0; p < 3; ++p) {
    uint8_t& b = plane(p)[at];
    b = (colour & (1 << p)) ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
  }
}
bool in_view(int x, int y);
// An inclusive rectangle filled, clipped to the view port.
void fill_in_view(int x1, int y1, int x2, int y2, uint8_t colour);

// The parameter block at DS:BX.
uint8_t param_byte(const Regs& r, int offset);
uint16_t param_word(const Regs& r, int offset);
int16_t param_int(const Regs& r, int offset);

inline void answer(Regs& r, uint8_t status) { r.set_ah(status); }

// The services, one a file (lio_<name>.cpp).
void ginit(Regs& r);     // A0h
void gscreen(Regs& r);   // A1h
void gview(Regs& r);     // A2h
void gcolor1(Regs& r);   // A3h
void gcls(Regs& r);      // A5h
void gline(Regs& r);     // A7h
void gput1(Regs& r);     // ACh
void groll(Regs& r);     // AEh
void unused(Regs& r);    // every other entry: 00h, draws nothing

}  // namespace pc98::lio
