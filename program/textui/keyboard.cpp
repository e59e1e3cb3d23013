// Keyboard input through the BIOS and through DOS, and small console services.
#include "program/textui/keyboard.h"

#include "pc98/cpu.h"
#include "pc98/libc.h"
#include "pc98/memory.h"
#include "program/textui/cells.h"

namespace {

// Keyboard buffer fields in the work area at segment 0.
// The program's own copy of its machine's addresses (docs/ARCHITECTURE.md).
constexpr uint16_t kKeyBufferStart = 0x0502;
constexpr uint16_t kKeyHeadOff = 0x0524;
constexpr uint16_t kKeyTailOff = 0x0526;
constexpr uint16_t kKeyCountOff = 0x0528;

constexpr uint8_t kShiftCtrl = 0x10;
constexpr uint16_t kCtrlBit = 0x0080;

uint16_t g_last_key = 0;

uint8_t dos_read_byte() {
  pc98::Regs r;
  r.ax = 0x0700;
  pc98::int86(0x21, r);
  return r.al();
}

}  // namespace

const uint16_t edit_keys[kEditKeyCount] = {
    0x000D,  // return: accept
    0x0013,  // CTRL+S: left
    0x7F35,  // cursor left
    0x0004,  // CTRL+D: right
    0x7F36,  // cursor right
    0x0001,  // CTRL+A: to the start
    0x7FB5,  // CTRL+cursor left
    0x0006,  // CTRL+F: to the end
    0x7FB6,  // CTRL+cursor right
    0x0008,  // backspace: delete left
    0x7F33,  // DEL: delete at the cursor
    0x0019,  // CTRL+Y: clear the field
    0x7F32,  // INS: insert or overwrite
};

// Kept quirk: "Keys typed ahead are dropped" (docs/QUIRKS.md).
void flush_keyboard() {
  pc98::disable_interrupts();
  pc98::pokew(0, kKeyHeadOff, kKeyBufferStart);
  pc98::pokew(0, kKeyTailOff, kKeyBufferStart);
  pc98::pokeb(0, kKeyCountOff, 0);
  pc98::enable_interrupts();
}

uint16_t read_key() {
  pc98::Regs r;
  r.ax = 0x0000;
  pc98::int86(0x18, r);
  return r.ax;
}

int read_edit_key() {
  const uint8_t c = dos_read_byte();
  if (is_lead_byte(c)) {
    const uint8_t t = dos_read_byte();
    g_last_key = static_cast<uint16_t>((c << 8) | t);
    return kEditTwoByte;
  }
  if (c == kEditKeyPrefix) {
    const uint8_t d = dos_read_byte();
    g_last_key = static_cast<uint16_t>((c << 8) | d);
    pc98::Regs r;
    r.ax = 0x0200;
    pc98::int86(0x18, r);
    if (r.al() & kShiftCtrl) g_last_key |= kCtrlBit;
  } else {
    g_last_key = c;
  }
  for (int i = 0; i < kEditKeyCount; ++i) {
    if (edit_keys[i] == g_last_key) return i;
  }
  // Prefixed codes outside the table are no characters.
  if (g_last_key <= 0xFF && is_one_cell_byte(static_cast<uint8_t>(g_last_key))) return kEditOneByte;
  return kEditOther;
}

uint16_t last_edit_key() { return g_last_key; }
void keyboard_state_reset() { g_last_key = 0; }

void set_cursor_visible(int on) {
  pc98::Regs r;
  r.ax = on != 0 ? 0x1100 : 0x1200;
  pc98::int86(0x18, r);
}

void console_clear(unsigned mode) { pc98::libc::fprintf(pc98::libc::err(), "\x1b[%1uJ", mode); }
