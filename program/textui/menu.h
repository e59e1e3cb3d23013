// Menu selection in a framed window: a reverse-video highlight moved with
// the cursor keys or a shortcut, handlers run with the return key.
#pragma once
#include <cstdint>

struct TextWindow;

// A handler gets the selection number; for entry 0 it is the start hook,
// called with 0. The result of a help function is not looked at.
using MenuHandler = int (*)(int selection);
using MenuHelp = int (*)(int selection);

constexpr int16_t kMenuCover = 0x0001;  // flags: blank the menu while the handler runs

// Entry 0 holds the title and the start hook; entries 1 to n follow; an
// entry whose text is null ends the table.
struct MenuItem {
  const char* text;
  int16_t flags;
  MenuHandler handler;
  MenuHelp help;
};

struct MenuLayout {
  int16_t x;              // interior column and row, as for window_new
  int16_t y;
  int16_t item_colour;    // 0 to 7
  int16_t frame_colour;   // 0 to 7
  int16_t frame_style;    // 0 to 9
  int16_t frame_reverse;
  int16_t initial;        // the entry highlighted first, 1 to n
};

constexpr int kMenuMinWidth = 25;
constexpr int kMenuMaxWidth = 77;

// 0 when the menu ended (escape, or a handler returned non-zero); -1 for a
// bad table or layout or a window that cannot be opened; -2 when memory ran
// out; -3 when the start hook refused.
int run_menu(const MenuItem* items, const MenuLayout& layout);

// The keys that do something for an entry, on the window's bottom frame row.
void draw_key_guide(const MenuItem& entry, TextWindow* window);
