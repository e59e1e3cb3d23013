// change_month: the month prompt, its check, the cleared day arrays and the
// new month sequence run inside the menu that called it.
#include "program/app/month_change.h"

#include <cstdint>

#include "program/app/aggregation.h"
#include "program/app/decimal.h"
#include "program/app/month_sequence.h"
#include "program/app/stats.h"
#include "program/editions/edition.h"
#include "pc98/libc.h"
#include "program/textui/gbios.h"
#include "program/textui/keyboard.h"
#include "program/textui/line_entry.h"
#include "program/textui/window.h"

namespace {

// The text the user typed; the box leaves room for two characters.
char month_entry[80];

// A month number typed into a new box at the same place; a refused entry
// leaves its box beneath the next one. False when a box cannot be made.
bool ask_month() {
  for (;;) {
    TextWindow* box = window_new(28, 13, 23, 1);
    if (box == nullptr) return false;
    if (window_open(box, 2, 6, 0, "") != 0) pc98::libc::assertion_failed(edition.month_prompt_assertion);
    set_text_attribute(0, 7, 0, box);
    window_print("何月に変更しますか？", box);
    edit_line(month_entry, -1, 0, 0, box);
    stats.month = decimal_value16(month_entry);
    if (stats.month >= 1 && stats.month <= 12) return true;
  }
}

// A month without data ends the program inside the aggregation; the graphics
// BIOS started by the first menu gives its vectors back first.
void stop_graphics_before_end() { stop_graphics_bios(); }

}  // namespace

int change_month() {
  if (!ask_month()) return 1;
  console_clear(2);
  clear_graphics();
  for (int d = 1; d <= 31; ++d) {
    stats.daily_fee[d] = 0;
    stats.prev_daily_fee[d] = 0;
    stats.daily_charge[d] = 0;
    stats.prev_daily_charge[d] = 0;
  }
  // today_month and today_day keep the date read at start-up.
  no_data_hook = stop_graphics_before_end;
  // Kept quirk: "The month change never returns" (docs/QUIRKS.md).
  start_month();
  pc98::libc::exit(1);
}
