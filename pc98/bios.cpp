// Keyboard/CRT BIOS, interrupt 18h: read key, shift state, cursor on, off and
// position, read glyph; the keyboard ring buffer in the work area.
#include "pc98/bios.h"

#include <array>

#include "pc98/cgrom.h"
#include "pc98/cpu.h"
#include "pc98/machine.h"
#include "pc98/memory.h"
#include "pc98/text_cell.h"

namespace pc98 {
namespace {

constexpr FarPtr kBiosEntry = far_ptr(0xFD80, 0x0018);

struct KeyboardState {
  // The shift state held with each buffered key, slot by slot (the hardware
  // reads the keys live; we keep what was held when each key was typed).
  std::array<uint8_t, 16> slot_shift{};
  uint8_t shift = 0;
  TextCursor cursor;
  int rows = 25;
};
KeyboardState& kb() {
  static KeyboardState s;
  return s;
}

// A pointer the program left outside the ring (or between two slots) is
// taken as the ring's start, so that no key is read or stored elsewhere.
uint16_t ring_pointer(uint16_t p) {
  if (p < kKeyBufferStart || p >= kKeyBufferEnd || ((p - kKeyBufferStart) & 1) != 0) {
    return kKeyBufferStart;
  }
  return p;
}
uint16_t head() { return ring_pointer(peekw(0, kKeyHead)); }
uint16_t tail() { return ring_pointer(peekw(0, kKeyTail)); }
uint8_t count() { return peekb(0, kKeyCount); }

uint16_t next_slot(uint16_t p) {
  p = static_cast<uint16_t>(p + 2);
  return p >= kKeyBufferEnd ? kKeyBufferStart : p;
}

// Function 00h: wait until a key is buffered, then take it.
uint16_t take_key() {
  while (count() == 0) {
    FrontEnd* fe = front_end();
    if (fe == nullptr) throw NobodyCanType{};
    fe->wait_for_key();
  }
  const uint16_t h = head();
  const uint16_t code = peekw(0, h);
  kb().shift = kb().slot_shift[(h - kKeyBufferStart) / 2];
  pokew(0, kKeyHead, next_slot(h));
  pokeb(0, kKeyCount, static_cast<uint8_t>(count() - 1));
  return code;
}

void bios_service(Regs& r) {
  switch (r.ah()) {
    case 0x00:
      r.ax = take_key();
      break;
    case 0x01: {  // sense: BH 1 when a key waits, AX that key
      if (count() > 0) {
        r.ax = peekw(0, head());
        r.set_bh(1);
      } else {
        r.set_bh(0);
      }
      break;
    }
    case 0x02:
      r.set_al(kb().shift);
      break;
    case 0x11:
      kb().cursor.visible = true;
      break;
    case 0x12:
      kb().cursor.visible = false;
      break;
    case 0x13:
      kb().cursor.offset = r.dx;
      break;
    case 0x14:
      cgrom_read_glyph(r.dx, far_ptr(r.bx, r.cx));
      break;
    default:
      break;  // no resident extension answers unless a test installs one
  }
}

}  // namespace

uint16_t key_code_for_char(uint8_t ch) {
  static const char* const kRows[] = {"1234567890-^\\", "qwertyuiop@[", "asdfghjkl;:]",
                                      "zxcvbnm,./"};
  static const uint8_t kFirstScan[] = {0x01, 0x10, 0x1D, 0x29};
  if (ch == 0x1B) return key::kEsc;
  if (ch == 0x0D) return key::kReturn;
  if (ch == 0x08) return key::kBackspace;
  if (ch == 0x09) return key::kTab;
  if (ch == ' ') return key::kSpace;
  uint8_t base = ch;
  if (ch >= 'A' && ch <= 'Z') base = static_cast<uint8_t>(ch - 'A' + 'a');
  if (ch >= 0x01 && ch <= 0x1A) base = static_cast<uint8_t>(ch - 1 + 'a');  // CTRL+letter
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; kRows[row][i] != 0; ++i) {
      if (static_cast<uint8_t>(kRows[row][i]) == base) {
        return static_cast<uint16_t>(((kFirstScan[row] + i) << 8) | ch);
      }
    }
  }
  return ch;  // characters without a key of their own (kana, Shift-JIS bytes)
}

bool keyboard_push(uint16_t code, uint8_t shift_state) {
  if (count() >= 16) return false;
  const uint16_t t = tail();
  pokew(0, t, code);
  kb().slot_shift[(t - kKeyBufferStart) / 2] = shift_state;
  pokew(0, kKeyTail, next_slot(t));
  pokeb(0, kKeyCount, static_cast<uint8_t>(count() + 1));
  return true;
}

int keyboard_waiting() { return count(); }
uint8_t shift_state() { return kb().shift; }

TextCursor text_cursor() { return kb().cursor; }
void place_text_cursor(int row, int column) {
  kb().cursor.offset = text_cell_offset(row, column);
}

int screen_rows() { return kb().rows; }
int last_text_row() { return peekb(kRowsSeg, kLastRowOff); }

void bios_install(int text_rows, bool function_key_row) {
  kb() = KeyboardState{};
  kb().rows = text_rows == 20 ? 20 : 25;
  const int last = kb().rows - 1 - (function_key_row ? 1 : 0);
  pokeb(kRowsSeg, kLastRowOff, static_cast<uint8_t>(last));
  pokeb(kRowsSeg, kRowModeOff, kb().rows == 25 ? 1 : 0);
  pokew(0, kKeyHead, kKeyBufferStart);
  pokew(0, kKeyTail, kKeyBufferStart);
  pokeb(0, kKeyCount, 0);
  place_routine(kBiosEntry, bios_service);
  set_vector(0x18, kBiosEntry);
}

}  // namespace pc98
