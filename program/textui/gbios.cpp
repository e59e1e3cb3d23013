// Graphics BIOS access: the work area, the 17 ROM entries installed as
// interrupts (and C5h) from start to stop, and the thin callers that write a
// parameter block at the start of the work segment and raise the interrupt.
#include "program/textui/gbios.h"

namespace {

using pc98::FarPtr;
using pc98::Regs;

// The program's own copy of its machine's addresses (docs/ARCHITECTURE.md).
constexpr uint16_t kRomSeg = 0xF990;
constexpr uint16_t kRomTableOff = 0x0004;
constexpr int kRomEntries = 17;
constexpr uint8_t kNullInterrupt = 0xC5;

struct GraphicsBios {
  int16_t started = 0;
  FarPtr work_block{};
  uint16_t work_seg = 0;
  FarPtr saved_vectors[kRomEntries]{};
  FarPtr saved_c5{};
};
GraphicsBios g_bios;

// Interrupt vectors go through DOS, functions 35h and 25h.
FarPtr dos_get_vector(uint8_t n) {
  Regs r;
  r.ax = static_cast<uint16_t>(0x3500 | n);
  pc98::int86(0x21, r);
  return pc98::far_ptr(r.es, r.bx);
}
void dos_set_vector(uint8_t n, FarPtr handler) {
  Regs r;
  r.ax = static_cast<uint16_t>(0x2500 | n);
  r.ds = handler.seg;
  r.dx = handler.off;
  pc98::int86(0x21, r);
}

// Entry i of the ROM's table: its interrupt number and entry offset.
uint8_t rom_interrupt(int i) {
  return static_cast<uint8_t>(pc98::peekw(kRomSeg, static_cast<uint16_t>(kRomTableOff + i * 4)) & 0xFF);
}
uint16_t rom_entry(int i) {
  return pc98::peekw(kRomSeg, static_cast<uint16_t>(kRomTableOff + i * 4 + 2));
}

// The resident keyboard/CRT BIOS extension: its version, 0 when absent.
int16_t extension_version() {
  Regs probe;
  probe.ax = 0x1800;
  probe.bx = 0x5454;
  pc98::int86(0x18, probe);
  if (probe.ax != 0x5454) return 0;
  Regs version;
  version.ax = 0x1803;
  version.bx = 0x5454;
  pc98::int86(0x18, version);
  return static_cast<int16_t>((version.al() << 8) | version.ah());
}

// Function AL of the extension, then again with the AL it answered.
void extension_call_twice(uint8_t function) {
  Regs first;
  first.ax = static_cast<uint16_t>(0x1800 | function);
  first.bx = 0x5454;
  pc98::int86(0x18, first);
  Regs second;
  second.ax = static_cast<uint16_t>(0x1800 | first.al());
  second.bx = 0x5454;
  pc98::int86(0x18, second);
}

// Parameter-block writes; without a work area nothing is written.
void block_byte(uint16_t off, int16_t value) {
  if (g_bios.work_seg != 0) pc98::pokeb(g_bios.work_seg, off, static_cast<uint8_t>(value));
}
void block_word(uint16_t off, int16_t value) {
  if (g_bios.work_seg != 0) pc98::pokew(g_bios.work_seg, off, static_cast<uint16_t>(value));
}

}  // namespace

void null_interrupt_handler(Regs&) {}

int16_t start_graphics_bios() {
  if (g_bios.started != 0) return 2;
  const FarPtr block = pc98::far_malloc(kGraphicsWorkAreaBytes);
  if (block.is_null()) return 1;
  g_bios.work_block = block;
  // The paragraph after the one the block starts in.
  g_bios.work_seg = static_cast<uint16_t>((block.linear() >> 4) + 1);

  for (int i = 0; i < kRomEntries; ++i) {
    const uint8_t n = rom_interrupt(i);
    g_bios.saved_vectors[i] = dos_get_vector(n);
    dos_set_vector(n, pc98::far_ptr(kRomSeg, rom_entry(i)));
  }
  g_bios.saved_c5 = dos_get_vector(kNullInterrupt);
  dos_set_vector(kNullInterrupt, pc98::routine_address(null_interrupt_handler));
  g_bios.started = 1;

  const uint8_t status = call_graphics_bios(0xA0);
  if (extension_version() > 90) {
    extension_call_twice(1);
    extension_call_twice(2);
  }
  return status;
}

int16_t stop_graphics_bios() {
  if (g_bios.started == 0) return 2;
  pc98::far_free(g_bios.work_block);
  g_bios.work_block = FarPtr{};
  g_bios.work_seg = 0;
  for (int i = 0; i < kRomEntries; ++i) dos_set_vector(rom_interrupt(i), g_bios.saved_vectors[i]);
  dos_set_vector(kNullInterrupt, g_bios.saved_c5);
  g_bios.started = 0;
  return 0;
}

uint8_t call_graphics_bios(uint8_t interrupt) {
  if (g_bios.started == 0 || g_bios.work_seg == 0) return kNoGraphicsWorkArea;
  Regs r;
  r.ds = g_bios.work_seg;
  r.bx = 0;
  pc98::int86(interrupt, r);
  return r.ah();
}

uint8_t set_graphics_screen(int16_t b0, int16_t b1, int16_t b2, int16_t b3) {
  block_byte(0, b0);
  block_byte(1, b1);
  block_byte(2, b2);
  block_byte(3, b3);
  return call_graphics_bios(0xA1);
}

uint8_t set_graphics_view(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t c1, int16_t c2) {
  block_word(0, x1);
  block_word(2, y1);
  block_word(4, x2);
  block_word(6, y2);
  block_byte(8, c1);
  block_byte(9, c2);
  return call_graphics_bios(0xA2);
}

uint8_t graphics_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t palette) {
  block_word(0, x1);
  block_word(2, y1);
  block_word(4, x2);
  block_word(6, y2);
  block_byte(8, palette);
  block_byte(9, 0);
  block_byte(10, 0);
  return call_graphics_bios(0xA7);
}

void clear_graphics() { call_graphics_bios(0xA5); }

uint8_t set_graphics_colours(int16_t background, int16_t border, int16_t foreground,
                             int16_t palette_mode) {
  if (palette_mode < 0 || palette_mode > 2) return 1;
  block_byte(1, background);
  block_byte(2, border);
  block_byte(3, foreground);
  block_byte(4, palette_mode);
  return call_graphics_bios(0xA3);
}

bool graphics_bios_started() { return g_bios.started != 0; }
uint16_t graphics_work_segment() { return g_bios.work_seg; }
pc98::FarPtr graphics_glyph_buffer() { return pc98::far_ptr(g_bios.work_seg, kGlyphBufferOffset); }

void reset_graphics_bios_state() { g_bios = GraphicsBios{}; }
