// DOS, interrupt 21h: console key input and output, and the vector functions.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc98 {

// Functions answered on interrupt 21h:
//   01h key input with echo, 07h and 08h key input without echo (AL = the
//   byte), 06h with DL = FFh key input without waiting (AL = 0 when no key),
//   02h and 06h write DL to the console, 09h write the "$"-terminated string
//   at DS:DX, 25h set vector AL to DS:DX, 35h get vector AL into ES:BX,
//   40h write CX bytes at DS:DX to handle BX (1 and 2, the console).
// Key input follows the console's key settings: a key with a character gives
// that byte; cursor left 7Fh 35h, right 7Fh 36h, DEL 7Fh 33h, INS 7Fh 32h;
// cursor up 0Bh, down 0Ah, HOME/CLR 1Ah; other keys without a character
// give nothing and are skipped.
void dos_install();

// The console device write used by handles 1 and 2 (bytes already in the
// form the device gets: CR LF line ends).
void dos_console_write(const char* bytes, size_t n);

}  // namespace pc98
