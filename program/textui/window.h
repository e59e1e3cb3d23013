// Framed text windows written straight into text VRAM, stacked like sheets:
// opening saves and blanks the cells a window covers, closing puts them back.
#pragma once
#include <cstdint>

#include "pc98/memory.h"
#include "program/textui/cells.h"

struct TextWindow {
  TextWindow* prev;       // the window below; the root record for the bottom one
  TextWindow* next;       // the window above; null for the top one
  int16_t left;           // frame sides, absolute columns and rows
  int16_t top;
  int16_t right;
  int16_t bottom;
  int16_t cursor_x;       // absolute column of the window's cursor
  int16_t cursor_y;       // absolute row
  int16_t pending_lead;   // a Shift-JIS lead byte waiting for its trail; 0 none
  int16_t scroll_on;      // 1: the interior scrolls at the bottom; 0: last row rewritten
  uint8_t text_attr;      // attribute of text written into the window
  uint8_t frame_attr;     // attribute of the frame
  uint8_t frame_style;    // 0 to 9
  pc98::FarPtr saved_cells;  // 4 x W x H bytes: W x H code words, then attribute words
  uint8_t opened;         // 1 once window_open has saved the covered cells
};

// The stack: a root record whose next is the bottom window, and the top
// window (the root when there is none).
TextWindow* window_stack_root();
TextWindow* window_stack_top();
// Forget every window (program start; tests).
void window_stack_reset();

// A window whose interior starts at column x, row y and is width x height
// cells, framed one cell outside. Null when the frame leaves the screen or
// memory runs out. Linked on top; nothing is drawn.
TextWindow* window_new(int x, int y, int width, int height);
// Save and blank the covered cells, draw the frame (style 0-9, colour 0-7,
// reverse) and the title on the top side. 0, or 1 on error.
int window_open(TextWindow* w, int style, int colour, int reverse, const char* title);
// Unlink, put the saved cells back, free the window. 0.
int window_close(TextWindow* w);

// One byte of Shift-JIS text at the window's cursor: the byte when taken,
// 0 when ignored.
int window_put_char(int byte, TextWindow* w);
// A NUL-terminated text; the number of bytes taken.
int window_print(const char* text, TextWindow* w);
// Cursor to interior column x, row y (from 0). 0, or 1 outside the interior.
int window_locate(int x, int y, TextWindow* w);
// Blank the cursor row: 0 cursor to the right side, 1 left side to the
// cursor, 2 the whole interior row. 0, or 1 for another mode.
int window_erase_line(int mode, TextWindow* w);
// The window's text attribute after an effect, a colour and the reverse flag.
void set_text_attribute(int effect, int colour, int reverse, TextWindow* w);
void window_newline(TextWindow* w);
// Scroll the interior up n rows (down for n < 0); with scroll_on 0 only the
// cursor row changes.
void window_scroll(TextWindow* w, int n);

// A frame straight into text VRAM. 0, or 1 for a rectangle off the screen
// or a style outside 0 to 9.
int draw_frame(int left, int top, int right, int bottom, uint8_t attribute, int style);
