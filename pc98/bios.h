// Keyboard/CRT BIOS (interrupt 18h) and its work area: the keyboard buffer,
// the shift state, the text cursor and the text-screen rows.
#pragma once
#include <cstdint>

#include "pc98/text_cell.h"

namespace pc98 {

// Work-area addresses the program and the front ends rely on.
constexpr uint16_t kKeyBufferStart = 0x0502;  // 16 words at 0000:0502
constexpr uint16_t kKeyBufferEnd = 0x0522;
constexpr uint16_t kKeyHead = 0x0524;         // word, offset into 0000:
constexpr uint16_t kKeyTail = 0x0526;         // word
constexpr uint16_t kKeyCount = 0x0528;        // byte
constexpr uint16_t kRowsSeg = 0x0060;
constexpr uint16_t kLastRowOff = 0x0112;      // last row the console uses
constexpr uint16_t kRowModeOff = 0x0113;      // 1: 25-line mode, 0: 20-line

// PC-98 key codes (scan code high, character low).
namespace key {
constexpr uint16_t kEsc = 0x001B, kReturn = 0x1C0D, kBackspace = 0x0E08,
                   kTab = 0x0F09, kSpace = 0x3420, kIns = 0x3800, kDel = 0x3900,
                   kUp = 0x3A00, kLeft = 0x3B00, kRight = 0x3C00, kDown = 0x3D00,
                   kHome = 0x3E00, kHelp = 0x3F00, kRollUp = 0x3600,
                   kRollDown = 0x3700, kF1 = 0x6200;
}  // namespace key

// Shift-state bits (interrupt 18h function 02h).
constexpr uint8_t kShiftShift = 0x01, kShiftCaps = 0x02, kShiftKana = 0x04,
                  kShiftGrph = 0x08, kShiftCtrl = 0x10;

// The key code of a character typed without CTRL, as the keyboard gives it
// (scan code of its key, the character low); CTRL+letter gives the control
// character with the letter's scan code.
uint16_t key_code_for_char(uint8_t ch);

// The front end's keyboard interrupt: one key into the ring buffer with the
// shift state held while it was pressed. Returns false when 16 keys wait and
// the key is dropped.
bool keyboard_push(uint16_t code, uint8_t shift_state = 0);
int keyboard_waiting();          // keys in the buffer (the count byte)
uint8_t shift_state();           // what function 02h answers now

// The hardware text cursor as the program left it.
struct TextCursor {
  bool visible = true;
  uint16_t offset = 0;           // byte offset in the code plane
  int row() const { return offset / (kTextColumns * 2); }
  int column() const { return (offset % (kTextColumns * 2)) / 2; }
};
TextCursor text_cursor();
void place_text_cursor(int row, int column);  // the console driver's cursor

// Text rows of the screen (25 or 20) and the last row the console uses.
int screen_rows();
int last_text_row();             // the byte at 0060:0112

// Installed on interrupt 18h by machine_reset.
void bios_install(int text_rows, bool function_key_row);

}  // namespace pc98
