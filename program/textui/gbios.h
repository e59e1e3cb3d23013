// The graphics BIOS as the program uses it: start and stop with the work area
// and the changed interrupt vectors, the one calling routine, the thin callers.
#pragma once
#include <cstdint>

#include "pc98/cpu.h"
#include "pc98/memory.h"

// Size of the graphics work area and where the glyph buffer lies in it.
constexpr uint32_t kGraphicsWorkAreaBytes = 0x1420;
constexpr uint16_t kGlyphBufferOffset = 0x06A0;

// What call_graphics_bios answers when there is no work area (not started, or
// the start found no memory): no interrupt is raised.
constexpr uint8_t kNoGraphicsWorkArea = 0xFF;

// 2 when already started; 1 when the work area cannot be allocated;
// otherwise the status of the initialisation call.
int16_t start_graphics_bios();
// 2 when not started, else 0.
int16_t stop_graphics_bios();

// Raise a graphics BIOS interrupt with DS = work segment and BX = 0, so that
// it finds the parameter block at the start of the work segment. Callers
// write the block first. Returns AH.
uint8_t call_graphics_bios(uint8_t interrupt);

uint8_t set_graphics_screen(int16_t b0, int16_t b1, int16_t b2, int16_t b3);
uint8_t set_graphics_view(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t c1, int16_t c2);
uint8_t graphics_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t palette);
void clear_graphics();
// 1 when the palette mode is outside 0 to 2 (no call), else the status.
uint8_t set_graphics_colours(int16_t background, int16_t border, int16_t foreground,
                             int16_t palette_mode);

// Installed on interrupt C5h while the graphics BIOS is started.
void null_interrupt_handler(pc98::Regs& regs);

// The work segment (0 while there is none) and the glyph buffer in it.
bool graphics_bios_started();
uint16_t graphics_work_segment();
pc98::FarPtr graphics_glyph_buffer();

// Back to the state at program start (tests, after a machine reset).
void reset_graphics_bios_state();
