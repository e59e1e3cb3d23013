// The menu loop: geometry from the table, the shortcut table, highlight
// redraws, covering windows around handlers, and the key guide.
#include "program/textui/menu.h"

#include <cstring>

#include "pc98/libc.h"
#include "program/textui/cells.h"
#include "program/textui/keyboard.h"
#include "program/textui/window.h"

namespace {

constexpr int kEffectNormal = 0;
constexpr int kEffectReverse = 7;

// Only ASCII a to z change, so a Shift-JIS lead byte passes through as it is. Table entries and
// typed keys both go through here, which makes shortcuts ignore case.
uint8_t to_upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// The old entry is painted first, so with old_sel equal to new_sel the entry still ends up
// reversed. Entry 1 lies on interior row 0, hence the - 1.
void redraw_pair(const MenuItem* items, int item_colour, int old_sel, int new_sel, TextWindow* w) {
  set_text_attribute(kEffectNormal, item_colour, 0, w);
  window_locate(0, old_sel - 1, w);
  window_print(items[old_sel].text, w);
  set_text_attribute(kEffectReverse, item_colour, 0, w);
  window_locate(0, new_sel - 1, w);
  window_print(items[new_sel].text, w);
}

// Run the entry's handler, under a blank window when the entry asks for one.
// 1 keeps the menu running, 0 ends it, -1 and -2 are failures.
int run_entry(const MenuItem& entry, int selection, const MenuLayout& layout, int width, int n) {
  TextWindow* cover = nullptr;
  if (entry.flags & kMenuCover) {
    // The cover takes the menu's own rectangle, so closing it puts the menu's cells back.
    cover = window_new(layout.x, layout.y, width, n);
    if (cover == nullptr) return -2;
    if (window_open(cover, 0, 0, 0, "") != 0) {
      window_close(cover);
      return -1;
    }
  }
  // The handler's sense is turned round: its 0 becomes 1, which keeps the loop in run_menu going.
  const int result = entry.handler(selection) == 0 ? 1 : 0;
  if (cover != nullptr) window_close(cover);
  return result;
}

}  // namespace

void draw_key_guide(const MenuItem& entry, TextWindow* w) {
  const int16_t keep_x = w->cursor_x, keep_y = w->cursor_y;
  const uint8_t keep_attr = w->text_attr;
  // The labels fill 23 cells, from right - 24 to right - 2, so the cursor never reaches the right
  // side and wraps. The cursor is set directly because window_locate refuses frame rows.
  w->cursor_x = static_cast<int16_t>(w->right - 24);
  w->cursor_y = w->bottom;
  w->text_attr = static_cast<uint8_t>(w->frame_attr | kAttrReverse);
  window_print("[↑][↓]", w);
  // Blanks as wide as the label wipe the previous entry's label and keep the later ones in their
  // columns.
  window_print(entry.handler != nullptr ? "[CR]" : "    ", w);
  window_print(entry.help != nullptr ? "[HELP]" : "      ", w);
  window_print("[ESC]", w);
  w->cursor_x = keep_x;
  w->cursor_y = keep_y;
  w->text_attr = keep_attr;
}

int run_menu(const MenuItem* items, const MenuLayout& layout) {
  // The hook runs before anything is allocated or drawn, so a refusal leaves nothing to undo.
  if (items[0].handler != nullptr && items[0].handler(0) != 0) return -3;

  const int last_row = text_last_row();
  // One byte per entry, indexed by entry number.
  auto* shortcuts = static_cast<uint8_t*>(pc98::libc::malloc(static_cast<size_t>(last_row) + 1));
  if (shortcuts == nullptr) return -2;
  // Released however the menu is left, also when a handler ends the program.
  struct Release {
    uint8_t* block;
    ~Release() { pc98::libc::free(block); }
  } release{shortcuts};

  int width = kMenuMinWidth;
  int count = 0;
  for (const MenuItem* p = items; p->text != nullptr; ++p) {
    const int length = static_cast<int>(std::strlen(p->text));
    if (length > width) width = length;
    ++count;
  }
  // Entry 0 was counted for its title and is taken off here; a table with a title alone gives n =
  // 0 and is refused.
  const int n = count - 1;
  if (width > kMenuMaxWidth || n < 1 || n > last_row - 2 || layout.initial < 1 ||
      layout.initial > n) {
    return -1;
  }
  for (int i = 1; i <= n; ++i) {
    const uint8_t first = static_cast<uint8_t>(items[i].text[0]);
    // 0 marks an entry without a shortcut. For example, "quit" stores 'Q', while a text starting
    // with a blank or a two-byte character stores 0.
    shortcuts[i] = first >= 0x21 && first <= 0x7E ? to_upper(first) : 0;
  }

  TextWindow* w = window_new(layout.x, layout.y, width, n);
  if (w == nullptr) return -2;
  if (window_open(w, layout.frame_style, layout.frame_colour, layout.frame_reverse, items[0].text) != 0) {
    window_close(w);
    return -1;
  }
  // A text as wide as the interior wraps after its last cell; on the bottom row that would scroll
  // the whole menu up.
  w->scroll_on = 0;

  set_text_attribute(kEffectNormal, layout.item_colour, 0, w);
  for (int i = 1; i <= n; ++i) {
    window_locate(0, i - 1, w);
    window_print(items[i].text, w);
  }
  int sel = layout.initial;
  // Passing the same entry twice highlights it without a previous one.
  redraw_pair(items, layout.item_colour, sel, sel, w);

  int result = 1;
  while (result == 1) {
    draw_key_guide(items[sel], w);
    flush_keyboard();
    const uint16_t key = read_key();
    if (key == kKeyDown) {
      const int old = sel;
      sel = sel == n ? 1 : sel + 1;
      redraw_pair(items, layout.item_colour, old, sel, w);
    } else if (key == kKeyUp) {
      const int old = sel;
      sel = sel == 1 ? n : sel - 1;
      redraw_pair(items, layout.item_colour, old, sel, w);
    } else if (key == kKeyHelp) {
      // Help runs without a cover, whatever the entry's flags say.
      if (items[sel].help != nullptr) items[sel].help(sel);
    } else if (key == kKeyReturn) {
      if (items[sel].handler != nullptr) result = run_entry(items[sel], sel, layout, width, n);
    } else if (key == kKeyEscape) {
      result = 0;
    } else if ((key & 0xFF) != 0) {
      const uint8_t c = to_upper(static_cast<uint8_t>(key & 0xFF));
      for (int j = 1; j <= n; ++j) {
        // The first match wins, so a later entry with the same letter is reached by the cursor
        // keys only. A shortcut moves the highlight but runs nothing.
        if (shortcuts[j] == c) {
          const int old = sel;
          sel = j;
          redraw_pair(items, layout.item_colour, old, sel, w);
          break;
        }
      }
    }
  }
  window_close(w);
  return result;
}
