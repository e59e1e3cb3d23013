// Windows: the stack, saving and restoring the covered cells without
// splitting two-cell characters, frames and titles, and the window writer
// with its wrapping and scrolling.
#include "program/textui/window.h"

#include <cstring>
#include <new>

#include "pc98/libc.h"

namespace {

TextWindow g_root{};
TextWindow* g_top = &g_root;

// Frame pieces in the order TL, top, TR, right, BR, bottom, BL, left.
constexpr uint16_t kFrames[10][8] = {
    {0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020},
    {0x0098, 0x0095, 0x0099, 0x0096, 0x009B, 0x0095, 0x009A, 0x0096},
    {0x009C, 0x0095, 0x009D, 0x0096, 0x009F, 0x0095, 0x009E, 0x0096},
    {0x300B, 0x240B, 0x340B, 0x260B, 0x3C0B, 0x240B, 0x380B, 0x260B},
    {0x330B, 0x250B, 0x370B, 0x270B, 0x3F0B, 0x250B, 0x3B0B, 0x270B},
    {0x300B, 0x240B, 0x360B, 0x270B, 0x3F0B, 0x250B, 0x390B, 0x260B},
    {0x330B, 0x250B, 0x350B, 0x260B, 0x3C0B, 0x240B, 0x3A0B, 0x270B},
    {0x320B, 0x240B, 0x340B, 0x260B, 0x3D0B, 0x250B, 0x3B0B, 0x270B},
    {0x310B, 0x250B, 0x370B, 0x270B, 0x3E0B, 0x240B, 0x380B, 0x260B},
    {0x002B, 0x002D, 0x002B, 0x0049, 0x002B, 0x002D, 0x002B, 0x0049},
};

// The byte i places into a far block, as a normalised far pointer, so that
// a block may run past 64 KiB.
pc98::FarPtr block_byte(pc98::FarPtr block, uint32_t i) {
  const uint32_t linear = block.linear() + i;
  return pc98::far_ptr(static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 0x0F));
}

int frame_width(const TextWindow* w) { return w->right - w->left + 1; }
int frame_height(const TextWindow* w) { return w->bottom - w->top + 1; }

// Saved code word and attribute word of the cell at frame-relative (dy, dx).
pc98::FarPtr saved_code_at(const TextWindow* w, int dy, int dx) {
  const uint32_t index = static_cast<uint32_t>(dy * frame_width(w) + dx);
  return block_byte(w->saved_cells, index * 2);
}
pc98::FarPtr saved_attr_at(const TextWindow* w, int dy, int dx) {
  const uint32_t cells = static_cast<uint32_t>(frame_width(w) * frame_height(w));
  const uint32_t index = static_cast<uint32_t>(dy * frame_width(w) + dx);
  return block_byte(w->saved_cells, (cells + index) * 2);
}

// At least one interior cell: a window of width or height 0 is a frame only.
bool has_interior(const TextWindow* w) { return w->right - w->left >= 2 && w->bottom - w->top >= 2; }

void place_cursor(const TextWindow* w) { set_text_cursor(cell_offset(w->cursor_y, w->cursor_x)); }

void blank_run(int row, int from, int to, uint8_t attr) {
  for (int c = from; c <= to; ++c) write_cell(row, c, kBlankCode, attr);
}

}  // namespace

TextWindow* window_stack_root() { return &g_root; }
TextWindow* window_stack_top() { return g_top; }
void window_stack_reset() {
  // The records of windows still open go with them; their saved cells lie
  // in machine memory, which a reset clears anyway.
  for (TextWindow* w = g_root.next; w != nullptr;) {
    TextWindow* above = w->next;
    pc98::libc::free(w);
    w = above;
  }
  g_root = TextWindow{};
  g_top = &g_root;
}

TextWindow* window_new(int x, int y, int width, int height) {
  const int left = x - 1, top = y - 1, right = x + width, bottom = y + height;
  if (left == right || top == bottom) return nullptr;
  // A negative size would turn the rectangle inside out.
  if (right < left || bottom < top) return nullptr;
  if (left < 0 || right > 79 || top < 0 || bottom > text_last_row()) return nullptr;

  void* record = pc98::libc::malloc(sizeof(TextWindow));
  if (record == nullptr) return nullptr;
  TextWindow* w = new (record) TextWindow{};
  w->next = nullptr;
  w->left = static_cast<int16_t>(left);
  w->top = static_cast<int16_t>(top);
  w->right = static_cast<int16_t>(right);
  w->bottom = static_cast<int16_t>(bottom);
  w->pending_lead = 0;
  w->scroll_on = 1;
  w->cursor_x = static_cast<int16_t>(x);
  w->cursor_y = static_cast<int16_t>(y);
  w->text_attr = kAttrWhite;
  w->frame_attr = kAttrYellow;
  w->frame_style = 2;
  w->opened = 0;
  const uint32_t bytes =
      4u * static_cast<uint32_t>(width + 2) * static_cast<uint32_t>(height + 2);
  w->saved_cells = pc98::far_malloc(bytes);
  if (w->saved_cells.is_null()) {
    pc98::libc::free(record);
    return nullptr;
  }

  if (g_root.next == nullptr) {
    g_root.next = w;
    w->prev = &g_root;
  } else {
    g_top->next = w;
    w->prev = g_top;
  }
  g_top = w;
  return w;
}

int window_open(TextWindow* w, int style, int colour, int reverse, const char* title) {
  if (w == nullptr) return 1;
  // Save and blank, never leaving half of a two-cell character outside.
  for (int r = w->top; r <= w->bottom; ++r) {
    if (w->left > 0 && is_right_half(read_cell_code(r, w->left))) {
      write_cell_code(r, w->left - 1, kBlankCode);
    }
    for (int c = w->left; c <= w->right; ++c) {
      pc98::pokew(saved_code_at(w, r - w->top, c - w->left), read_cell_code(r, c));
      pc98::pokew(saved_attr_at(w, r - w->top, c - w->left), read_cell_attr(r, c));
      write_cell(r, c, kBlankCode, w->text_attr);
    }
    if (w->right < 79 && is_right_half(read_cell_code(r, w->right + 1))) {
      write_cell_code(r, w->right + 1, kBlankCode);
    }
  }
  w->opened = 1;
  w->frame_style = static_cast<uint8_t>(style);
  if (colour < 0 || colour > 7) return 1;
  w->frame_attr = static_cast<uint8_t>((colour << 5) | kAttrVisible | (reverse != 0 ? kAttrReverse : 0));
  if (draw_frame(w->left, w->top, w->right, w->bottom, w->frame_attr, style) != 0) return 1;
  const char* t = title != nullptr ? title : "";
  if (static_cast<int>(std::strlen(t)) > w->right - w->left - 2) return 1;

  const int16_t keep_x = w->cursor_x, keep_y = w->cursor_y, keep_lead = w->pending_lead;
  const uint8_t keep_attr = w->text_attr;
  w->cursor_x = static_cast<int16_t>(w->left + 2);
  w->cursor_y = w->top;
  w->text_attr = static_cast<uint8_t>(w->frame_attr | kAttrReverse);
  window_print(t, w);
  w->cursor_x = keep_x;
  w->cursor_y = keep_y;
  w->text_attr = keep_attr;
  // A title ending in a lone lead byte must not swallow the first byte
  // written into the window.
  w->pending_lead = keep_lead;
  place_cursor(w);
  return 0;
}

int window_close(TextWindow* w) {
  if (w == nullptr) return 0;
  w->prev->next = w->next;
  if (w->next == nullptr) {
    g_top = w->prev;
  } else {
    w->next->prev = w->prev;
  }
  // A window that was never opened saved nothing; its block holds no screen.
  if (w->opened) {
    for (int r = w->top; r <= w->bottom; ++r) {
      const int dy = r - w->top;
      const uint16_t first = pc98::peekw(saved_code_at(w, dy, 0));
      if (w->left > 0 && is_right_half(first)) {
        write_cell_code(r, w->left - 1, static_cast<uint16_t>(first & ~kRightHalfBit));
      }
      for (int c = w->left; c <= w->right; ++c) {
        write_cell_code(r, c, pc98::peekw(saved_code_at(w, dy, c - w->left)));
        write_cell_attr(r, c, pc98::peekw(saved_attr_at(w, dy, c - w->left)));
      }
      const uint16_t last = pc98::peekw(saved_code_at(w, dy, w->right - w->left));
      if (w->right < 79 && is_left_half(last)) {
        write_cell_code(r, w->right + 1, static_cast<uint16_t>(last | kRightHalfBit));
      }
    }
  }
  pc98::far_free(w->saved_cells);
  w->~TextWindow();
  pc98::libc::free(w);
  return 0;
}

int draw_frame(int left, int top, int right, int bottom, uint8_t attribute, int style) {
  if (left == right || top == bottom) return 1;
  if (right < left || bottom < top) return 1;
  if (left < 0 || right > 79 || top < 0 || bottom > text_last_row()) return 1;
  if (style < 0 || style > 9) return 1;
  const uint16_t* p = kFrames[style];
  const uint8_t side =
      (text_row_mode() == 0 && style >= 1 && style <= 3) ? (attribute | kAttrVertical) : attribute;
  write_cell(top, left, p[0], attribute);
  for (int c = left + 1; c < right; ++c) write_cell(top, c, p[1], attribute);
  write_cell(top, right, p[2], attribute);
  for (int r = top + 1; r < bottom; ++r) {
    write_cell(r, left, p[7], side);
    write_cell(r, right, p[3], side);
  }
  write_cell(bottom, left, p[6], attribute);
  for (int c = left + 1; c < right; ++c) write_cell(bottom, c, p[5], attribute);
  write_cell(bottom, right, p[4], attribute);
  return 0;
}

int window_put_char(int byte, TextWindow* w) {
  const uint8_t b = static_cast<uint8_t>(byte);
  // A frame without interior has no cell to write: its cursor sits on the
  // frame, so every byte is ignored rather than drawn over the frame.
  if (!has_interior(w)) return 0;
  if (w->pending_lead != 0) {
    // An interior one cell wide has no room for a two-cell character: the
    // pair is dropped rather than written over the right frame.
    if (w->right - w->left < 3) {
      w->pending_lead = 0;
      return 0;
    }
    // The cursor may have been moved since the lead byte; keep the pair whole
    // inside the interior.
    if (w->cursor_x >= w->right - 1) window_newline(w);
    const uint16_t code = two_cell_code(static_cast<uint8_t>(w->pending_lead), b);
    write_cell(w->cursor_y, w->cursor_x, code, w->text_attr);
    write_cell(w->cursor_y, w->cursor_x + 1, static_cast<uint16_t>(code | kRightHalfBit), w->text_attr);
    w->cursor_x = static_cast<int16_t>(w->cursor_x + 2);
    w->pending_lead = 0;
    if (w->cursor_x >= w->right) window_newline(w);
  } else if (is_lead_byte(b)) {
    if (w->cursor_x >= w->right - 1 && w->right - w->left >= 3) window_newline(w);
    w->pending_lead = b;
  } else if (is_one_cell_byte(b)) {
    write_cell(w->cursor_y, w->cursor_x, b, w->text_attr);
    w->cursor_x = static_cast<int16_t>(w->cursor_x + 1);
    if (w->cursor_x >= w->right) window_newline(w);
  } else if (b == 0x0A) {
    window_newline(w);
  } else if (b == 0x08) {
    w->cursor_x = static_cast<int16_t>(w->cursor_x - 1);
    if (w->cursor_x <= w->left) w->cursor_x = static_cast<int16_t>(w->left + 1);
  } else {
    return 0;
  }
  place_cursor(w);
  return b;
}

int window_print(const char* text, TextWindow* w) {
  int taken = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (window_put_char(static_cast<uint8_t>(*p), w) != 0) ++taken;
  }
  return taken;
}

int window_locate(int x, int y, TextWindow* w) {
  const int col = w->left + x + 1, row = w->top + y + 1;
  if (col <= w->left || col >= w->right || row <= w->top || row >= w->bottom) return 1;
  w->cursor_x = static_cast<int16_t>(col);
  w->cursor_y = static_cast<int16_t>(row);
  place_cursor(w);
  return 0;
}

int window_erase_line(int mode, TextWindow* w) {
  if (!has_interior(w)) return mode >= 0 && mode <= 2 ? 0 : 1;  // nothing to blank
  switch (mode) {
    case 0: blank_run(w->cursor_y, w->cursor_x, w->right - 1, w->text_attr); break;
    case 1: blank_run(w->cursor_y, w->left + 1, w->cursor_x, w->text_attr); break;
    case 2: blank_run(w->cursor_y, w->left + 1, w->right - 1, w->text_attr); break;
    default: return 1;
  }
  return 0;
}

void set_text_attribute(int effect, int colour, int reverse, TextWindow* w) {
  w->text_attr = compose_attribute(w->text_attr, effect, colour, reverse);
}

void window_newline(TextWindow* w) {
  w->cursor_x = static_cast<int16_t>(w->left + 1);
  w->cursor_y = static_cast<int16_t>(w->cursor_y + 1);
  if (w->cursor_y >= w->bottom) window_scroll(w, 1);
}

void window_scroll(TextWindow* w, int n) {
  // Without interior rows there is nothing to move; blanking "the last
  // interior row" would blank a frame row.
  if (w->scroll_on == 0 || n == 0 || !has_interior(w)) {
    w->cursor_y = static_cast<int16_t>(w->cursor_y - n);
    return;
  }
  const int from = w->left + 1, to = w->right - 1;
  auto copy_row = [&](int src, int dst) {
    for (int c = from; c <= to; ++c) {
      write_cell_code(dst, c, read_cell_code(src, c));
      write_cell_attr(dst, c, read_cell_attr(src, c));
    }
  };
  const int times = n > 0 ? n : -n;
  for (int i = 0; i < times; ++i) {
    if (n > 0) {
      for (int r = w->top + 2; r <= w->bottom - 1; ++r) copy_row(r, r - 1);
      blank_run(w->bottom - 1, from, to, w->text_attr);
      w->cursor_y = static_cast<int16_t>(w->cursor_y - 1);
    } else {
      for (int r = w->bottom - 2; r >= w->top + 1; --r) copy_row(r, r + 1);
      blank_run(w->top + 1, from, to, w->text_attr);
      w->cursor_y = static_cast<int16_t>(w->cursor_y + 1);
    }
  }
}
