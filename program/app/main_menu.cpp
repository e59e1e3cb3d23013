// The main menu: its table and layout, the frame with the identification
// line, the key prompt, and the orderly end of the screen run.
#include "program/app/main_menu.h"

#include <cstdint>

#include "program/app/colours.h"
#include "program/app/month_change.h"
#include "program/bigtext/banner.h"
#include "program/editions/edition.h"
#include "pc98/libc.h"
#include "program/reports/daily_lists.h"
#include "program/reports/graphs.h"
#include "program/reports/summary_report.h"
#include "program/textui/cells.h"
#include "program/textui/gbios.h"
#include "program/textui/keyboard.h"
#include "program/textui/menu.h"
#include "program/textui/window.h"

TextWindow* main_frame = nullptr;

namespace {

const char identification_line[] = "RUKOSA98 Ver1.31 (PC-9800 専用)";

const MenuItem main_menu_items[] = {
    {" 選んでください ", 0, nullptr, nullptr},
    {"1. 電話料金・課金表示  ", kMenuCover, [](int) { return show_summary(); }, nullptr},
    {"2. 各日電話料金表示    ", kMenuCover, [](int) { return show_daily_fees(); }, nullptr},
    {"3. 各日課金表示        ", kMenuCover, [](int) { return show_daily_charges(); }, nullptr},
    {"4. 電話料金グラフ      ", kMenuCover, [](int) { return show_fee_graph(); }, nullptr},
    {"5. 課金グラフ          ", kMenuCover, [](int) { return show_charge_graph(); }, nullptr},
    {"9. 月変更              ", kMenuCover, [](int) { return change_month(); }, nullptr},
    {"0. 終  了              ", 0, quit_menu, nullptr},
    {nullptr, 0, nullptr, nullptr},
};

// x 24, y 8, white entries in a yellow frame of style 5, entry 1 first.
constexpr MenuLayout kMainMenuLayout = {24, 8, 7, 6, 5, 0, 1};

}  // namespace

int open_main_frame() {
  set_graphics_colours(255, 255, 255, 2);
  const int last_row = text_last_row();
  main_frame = window_new(1, 1, 78, last_row - 1);
  if (main_frame == nullptr) return 1;
  window_open(main_frame, 0, frame_colour, 1, identification_line);

  // The view port's bottom edge follows the text rows the console uses, so
  // that nothing is drawn behind the frame's bottom side.
  int16_t bottom = 399;
  if (last_row == 24 || last_row == 19) {
    bottom = 383;
  } else if (last_row == 23 || last_row == 18) {
    bottom = 367;
  }
  set_graphics_view(8, 16, 631, bottom, 255, 255);
  clear_graphics();
  return 0;
}

void close_main_frame() {
  clear_graphics();
  window_close(main_frame);
  main_frame = nullptr;
}

int wait_any_key() {
  TextWindow* box = window_new(53, 2, 24, 1);
  if (box == nullptr) return 1;
  if (window_open(box, 2, 2, 0, "") != 0) pc98::libc::assertion_failed(edition.key_prompt_assertion);
  set_text_attribute(5, 7, 1, box);
  // The prompt fills the box's one row exactly; the line end that follows
  // its last character must not scroll it out of sight.
  box->scroll_on = 0;
  window_print("何かキーを押してください", box);
  flush_keyboard();
  read_key();
  window_close(box);
  console_clear(2);
  return 0;
}

int return_to_menu() {
  wait_any_key();
  return reopen_menu_screen();
}

int reopen_menu_screen() {
  open_main_frame();
  const int16_t status = draw_banner();
  // Without a graphics work area there is no banner to draw; the menu goes
  // on in text alone.
  return graphics_bios_started() ? status : 0;
}

int quit_menu(int) { return 1; }

int run_main_menu() {
  // Already started after a month change. When there is no memory for the
  // work area, every graphics call does nothing and the screens are text.
  start_graphics_bios();
  set_graphics_screen(3, 0, 0, 1);
  set_cursor_visible(0);
  open_main_frame();
  draw_banner();

  run_menu(main_menu_items, kMainMenuLayout);

  close_main_frame();
  // A graphics BIOS that never started has nothing to stop: a normal end.
  if (!graphics_bios_started()) return 0;
  return stop_graphics_bios();
}

void main_menu_reset() { main_frame = nullptr; }
