// The graphics BIOS in ROM (LIO) and its 640 x 400 eight-colour plane.
#pragma once
#include <cstdint>
#include <vector>

#include "pc98/display.h"

namespace pc98 {

constexpr uint16_t kLioRomSeg = 0xF990;
// The plane covers the whole display.
constexpr int kGraphicsWidth = kDisplayWidth;
constexpr int kGraphicsHeight = kDisplayHeight;

// The three colour planes (bit 7 of a byte is its leftmost dot, 80 bytes a
// line); colour bit 0 is blue, 1 red, 2 green.
constexpr uint16_t kPlaneBlueSeg = 0xA800;
constexpr uint16_t kPlaneRedSeg = 0xB000;
constexpr uint16_t kPlaneGreenSeg = 0xB800;

// The ROM's entry table: count, a zero word, then interrupt number and entry
// offset for each entry, from F990:0004.
constexpr uint16_t kLioTableCountOff = 0x0000;
constexpr uint16_t kLioTableEntriesOff = 0x0004;
constexpr int kLioEntries = 17;

constexpr int kPlaneBytes = kGraphicsWidth / 8 * kGraphicsHeight;

// The bytes of colour plane p (0 blue, 1 red, 2 green), kPlaneBytes of them.
const uint8_t* graphics_plane(int p);
// The colour (0-7) of one dot of the graphics plane; 0 outside the screen.
uint8_t graphics_dot(int x, int y);
// Set one dot straight in the planes (the machine's own use and tests).
void set_graphics_dot(int x, int y, uint8_t colour);

// A pattern the graphics BIOS put whole (interrupt ACh, PSET, the colour
// switch on: set dots in the foreground, clear ones in the background), of
// at most 128 x 128 dots: where, its size in dots, its rows (one bit a dot,
// whole bytes a row).
// The last kPatternPutsKept since the plane was last cleared whole or
// scrolled, oldest first. Later drawing may have covered them; the plane
// says what is there.
struct PatternPut {
  int x = 0, y = 0, width = 0, height = 0;
  uint8_t foreground = 7, background = 0;
  std::vector<uint8_t> rows;
};
constexpr int kPatternPutsKept = 64;
const std::vector<PatternPut>& pattern_puts();

// Put the ROM's entry table at F990:0000 and its services at their entries,
// and reset the BIOS's settings. Installs no vector: programs point the
// vectors themselves.
void lio_install();

}  // namespace pc98
