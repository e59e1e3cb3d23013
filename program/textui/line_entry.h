// One line of Shift-JIS text typed into a window, with insert and overwrite
// modes; editing never splits a two-byte character.
#pragma once

struct TextWindow;

// Edit the text in buffer from the window's cursor. maxlen <= 0, or more
// than the room to the right frame, means that room; the text holds at most
// maxlen - 1 bytes. keep 1 edits the present text, anything else starts
// empty; insert is the first mode. Returns the byte count when the user
// presses return, or -1 when a kept text is longer than maxlen.
int edit_line(char* buffer, int maxlen, int keep, int insert, TextWindow* window);

// Forget the line-entry state (tests).
void line_entry_reset();
