// Glyph enlargement: the effects on a glyph buffer (bold, underline, mirror,
// flip), scaling into the static pattern buffer, and the hatches over it.
#pragma once
#include <cstdint>

#include "pc98/memory.h"

// The large-text flags.
constexpr uint16_t kLargePutMode = 0x000F;
constexpr uint16_t kLargeMirror = 0x0100;
constexpr uint16_t kLargeFlip = 0x0200;
constexpr uint16_t kLargeBold = 0x0400;
constexpr uint16_t kLargeUnderline = 0x0800;
constexpr uint16_t kLargeLightHatch = 0x1000;
constexpr uint16_t kLargeDenseHatch = 0x2000;

// The pattern buffer: width and height in dots, then the rows. It lies in the
// program's far data, just below the far heap, with room for the largest case
// (a 16 x 16 glyph at scale 8 x 8).
constexpr uint16_t kPatternRowsMax = 2048;
constexpr uint16_t kPatternBufferBytes = 4 + kPatternRowsMax;
constexpr pc98::FarPtr kPatternBuffer = pc98::far_ptr(0x0F00, 0x0000);

// Effects, then scaling by x_scale x y_scale (1 to 8) into the pattern, then
// the hatches. Returns the row bytes written behind the 4-byte header; 0 (and
// nothing written) when a scale lies outside 1 to 8.
int16_t enlarge_glyph(pc98::FarPtr pattern, pc98::FarPtr glyph, int16_t x_scale, int16_t y_scale,
                      uint16_t flags);

void embolden_glyph(pc98::FarPtr glyph);
void underline_glyph(pc98::FarPtr glyph);
void mirror_glyph(pc98::FarPtr glyph);
void flip_glyph(pc98::FarPtr glyph);
// OR hatch 0 (light) or 1 (dense) into the whole pattern.
void hatch_pattern(pc98::FarPtr pattern, int16_t hatch);

// The two scaling steps, on the source and destination positions that
// enlarge_glyph sets up: one source byte into x_scale bytes, and the row just
// written repeated y_scale - 1 more times.
void widen_byte(int16_t x_scale);
void repeat_row(int16_t y_scale, int16_t row_length);

uint8_t reverse_bits8(uint8_t value);
uint16_t reverse_bits16(uint16_t value);
