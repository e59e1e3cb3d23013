// The console driver: the DOS console byte stream written into text VRAM.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc98 {

constexpr uint8_t kConsoleDefaultAttr = 0xE1;

// Write bytes at the console cursor: Shift-JIS pairs as two cells, CR, LF
// (keeps the column), BS, TAB, ESC[...m colours, ESC[2J clear, scrolling on
// the last row. Unknown escape sequences are consumed and ignored.
void console_write(const char* bytes, size_t n);

int console_row();
int console_column();
uint8_t console_attribute();

// Clear the text screen to blanks with E1h and home the cursor.
void console_clear_screen();

// Power-on state: cursor home, attribute E1h, the whole text VRAM blank.
void console_reset();

}  // namespace pc98
