// The line editor: field cursor movement, insertion, overwriting and
// deletion over Shift-JIS text, echoed cell by cell through the window.
#include "program/textui/line_entry.h"

#include <cstring>

#include "program/textui/cells.h"
#include "program/textui/keyboard.h"
#include "program/textui/window.h"

namespace {

// The one line entry that can be active.
struct LineEntry {
  TextWindow* window = nullptr;
  int insert = 0;
  char* start = nullptr;  // the field: the caller's buffer
  int cursor = 0;         // field cursor, a byte position in the buffer
  int count = 0;          // bytes of text
  int maxlen = 0;
  int field_x = 0;        // the field's first cell
  int field_y = 0;
};
LineEntry g_entry;

uint8_t byte_at(int i) { return static_cast<uint8_t>(g_entry.start[i]); }

// Bytes of the character that starts at position i (i on a character start);
// a lead byte that ends the text is one byte, so nothing past the end is
// ever taken with it.
int char_length(int i) { return is_lead_byte(byte_at(i)) && byte_at(i + 1) != 0 ? 2 : 1; }

// The start of the character before position i, found by walking from the
// field start: a trail byte may look like a lead byte, so the byte before
// the cursor alone does not tell where a character begins.
int previous_start(int i) {
  int p = 0, last = 0;
  while (p < i) {
    last = p;
    p += char_length(p);
  }
  return last;
}

// Keep the window's cursor on the field cell under the field cursor.
void pin_cursor() {
  TextWindow* w = g_entry.window;
  w->cursor_x = static_cast<int16_t>(g_entry.field_x + g_entry.cursor);
  w->cursor_y = static_cast<int16_t>(g_entry.field_y);
  set_text_cursor(cell_offset(w->cursor_y, w->cursor_x));
}

void echo(uint8_t b) { window_put_char(b, g_entry.window); }

// Show a blank in the next cell, keeping the cursor where it is.
void echo_blank_behind() {
  window_print(" \b", g_entry.window);
  pin_cursor();
}

void redraw_tail() {
  window_erase_line(0, g_entry.window);
  window_print(g_entry.start + g_entry.cursor, g_entry.window);
  pin_cursor();
}

int move_left() {
  if (g_entry.cursor == 0) return 0;
  const int n = g_entry.cursor - previous_start(g_entry.cursor);
  g_entry.cursor -= n;
  pin_cursor();
  return n;
}

int move_right() {
  if (byte_at(g_entry.cursor) == 0) return 0;
  const int n = char_length(g_entry.cursor);
  g_entry.cursor += n;
  pin_cursor();
  return n;
}

void move_to(int position) {
  g_entry.cursor = position;
  pin_cursor();
}

// Take n bytes out at the cursor, the NUL moving along.
void delete_bytes(int n) {
  char* at = g_entry.start + g_entry.cursor;
  std::memmove(at, at + n, static_cast<size_t>(g_entry.count - g_entry.cursor - n + 1));
  g_entry.count -= n;
  redraw_tail();
}

// Open n blanks at the cursor.
void make_room(int n) {
  char* at = g_entry.start + g_entry.cursor;
  std::memmove(at + n, at, static_cast<size_t>(g_entry.count - g_entry.cursor + 1));
  std::memset(at, ' ', static_cast<size_t>(n));
  redraw_tail();
}

void store(uint8_t b) {
  g_entry.start[g_entry.cursor] = static_cast<char>(b);
  echo(b);
  ++g_entry.cursor;
}

void put_one_byte(uint8_t c) {
  const bool at_end = g_entry.cursor == g_entry.count;
  if (at_end || g_entry.insert) {
    if (!(g_entry.count + 1 < g_entry.maxlen)) return;
    if (at_end) {
      g_entry.start[g_entry.cursor + 1] = '\0';
    } else {
      make_room(1);
    }
    ++g_entry.count;
  }
  if (byte_at(g_entry.cursor) != 0 && char_length(g_entry.cursor) == 2) {
    // Over the first half of a two-byte character: its trail becomes a blank.
    store(c);
    g_entry.start[g_entry.cursor] = ' ';
    echo_blank_behind();
  } else {
    store(c);
    pin_cursor();
  }
}

// Store a pair over the text at the cursor, blanking the trail of a
// two-byte character that the second byte would cut in half.
void store_pair_inside(uint8_t lead, uint8_t trail) {
  const int first_length = char_length(g_entry.cursor);
  store(lead);
  if (first_length == 1 && byte_at(g_entry.cursor) != 0 && char_length(g_entry.cursor) == 2) {
    store(trail);
    g_entry.start[g_entry.cursor] = ' ';
    echo_blank_behind();
  } else {
    store(trail);
    pin_cursor();
  }
}

void put_two_byte(uint8_t lead, uint8_t trail) {
  const bool at_end = g_entry.cursor == g_entry.count;
  if (at_end) {
    if (!(g_entry.count + 2 < g_entry.maxlen)) return;
    g_entry.start[g_entry.cursor + 2] = '\0';
    store(lead);
    store(trail);
    g_entry.count += 2;
    pin_cursor();
    return;
  }
  if (g_entry.insert) {
    if (!(g_entry.count + 2 < g_entry.maxlen)) return;
    make_room(2);
    g_entry.count += 2;
    store_pair_inside(lead, trail);
    return;
  }
  if (g_entry.cursor == g_entry.count - 1) {
    // Over the last byte: the text grows by one and its end is written anew,
    // whatever the buffer held behind it.
    if (!(g_entry.count + 1 < g_entry.maxlen)) return;
    g_entry.start[g_entry.cursor + 2] = '\0';
    store(lead);
    store(trail);
    ++g_entry.count;
    pin_cursor();
    return;
  }
  store_pair_inside(lead, trail);
}

}  // namespace

void line_entry_reset() { g_entry = LineEntry{}; }

int edit_line(char* buffer, int maxlen, int keep, int insert, TextWindow* window) {
  g_entry = LineEntry{};
  g_entry.window = window;
  g_entry.insert = insert;
  g_entry.start = buffer;
  const int room = window->right - window->cursor_x;
  if (maxlen <= 0 || maxlen > room) maxlen = room;
  g_entry.maxlen = maxlen;
  g_entry.field_x = window->cursor_x;
  g_entry.field_y = window->cursor_y;

  window_erase_line(0, window);
  if (keep == 1) {
    const int length = static_cast<int>(std::strlen(buffer));
    if (length > maxlen) return -1;
  }
  // The field never wraps or scrolls the window while it is edited: a text
  // that fills the field exactly would otherwise push the window's cursor
  // onto the next row.
  const int16_t scroll_on = window->scroll_on;
  window->scroll_on = 0;
  if (keep == 1) {
    g_entry.count = static_cast<int>(std::strlen(buffer));
    window_print(buffer, window);
    g_entry.cursor = g_entry.count;
  } else {
    if (maxlen > 0) std::memset(buffer, 0, static_cast<size_t>(maxlen));
    g_entry.cursor = 0;
    g_entry.count = 0;
  }
  pin_cursor();
  flush_keyboard();

  for (;;) {
    const int key = read_edit_key();
    switch (key) {
      case kEditAccept:
        window->scroll_on = scroll_on;
        window_put_char(0x0A, window);
        return g_entry.count;
      case kEditLeftCtrlS:
      case kEditLeft:
        move_left();
        break;
      case kEditRightCtrlD:
      case kEditRight:
        move_right();
        break;
      case kEditStartCtrlA:
      case kEditStart:
        move_to(0);
        break;
      case kEditEndCtrlF:
      case kEditEnd:
        move_to(g_entry.count);
        break;
      case kEditDeleteLeft: {
        const int n = move_left();
        if (n > 0) delete_bytes(n);
        break;
      }
      case kEditDelete:
        if (byte_at(g_entry.cursor) != 0) delete_bytes(char_length(g_entry.cursor));
        break;
      case kEditClear:
        move_to(0);
        window_erase_line(0, window);
        buffer[0] = '\0';
        g_entry.count = 0;
        break;
      case kEditInsertToggle:
        g_entry.insert = !g_entry.insert;
        break;
      case kEditOneByte:
        put_one_byte(static_cast<uint8_t>(last_edit_key()));
        break;
      case kEditTwoByte:
        put_two_byte(static_cast<uint8_t>(last_edit_key() >> 8),
                     static_cast<uint8_t>(last_edit_key() & 0xFF));
        break;
      default:
        break;
    }
  }
}
