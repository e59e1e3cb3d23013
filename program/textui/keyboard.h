// Keys through the keyboard BIOS and through DOS console input with the
// edit-key table; the text cursor on and off; clearing the console.
#pragma once
#include <cstdint>

// Key codes that read_key gives (scan code high, character low).
// The program's own copy of its machine's key codes (docs/ARCHITECTURE.md).
constexpr uint16_t kKeyUp = 0x3A00, kKeyDown = 0x3D00, kKeyHelp = 0x3F00,
                   kKeyReturn = 0x1C0D, kKeyEscape = 0x001B;

// Editing commands: indexes into the edit-key table.
enum EditCommand : int {
  kEditAccept = 0,
  kEditLeftCtrlS = 1,
  kEditLeft = 2,
  kEditRightCtrlD = 3,
  kEditRight = 4,
  kEditStartCtrlA = 5,
  kEditStart = 6,
  kEditEndCtrlF = 7,
  kEditEnd = 8,
  kEditDeleteLeft = 9,
  kEditDelete = 10,
  kEditClear = 11,
  kEditInsertToggle = 12,
};
constexpr int kEditKeyCount = 13;
// What read_edit_key gives for keys outside the table.
constexpr int kEditOneByte = -1, kEditTwoByte = -2, kEditOther = -3;

// The console reports some keys as this byte followed by a second one.
constexpr uint8_t kEditKeyPrefix = 0x7F;
extern const uint16_t edit_keys[kEditKeyCount];

// Drop typed-ahead keys: the keyboard buffer emptied, interrupts off meanwhile.
void flush_keyboard();
// Wait for a key through the keyboard BIOS; scan code high, character low.
uint16_t read_key();
// One key through DOS console input: its edit-key index, or kEditOneByte,
// kEditTwoByte (character in last_edit_key) or kEditOther.
int read_edit_key();
// The code of the last key read_edit_key read: a character byte, a
// Shift-JIS pair (lead high), or prefix << 8 | second byte (80h with CTRL).
uint16_t last_edit_key();
// Forget the last key (tests).
void keyboard_state_reset();

// The hardware text cursor shown (non-zero) or hidden.
void set_cursor_visible(int on);
// The console's erase-display sequence with the mode; 2 clears the screen.
void console_clear(unsigned mode);
