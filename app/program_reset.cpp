// One call that resets every module of the program.
#include "app/program_reset.h"

#include "app/aggregation.h"
#include "app/call_log.h"
#include "app/colours.h"
#include "app/main_menu.h"
#include "app/random.h"
#include "app/stats.h"
#include "bigtext/large_text.h"
#include "textui/gbios.h"
#include "textui/keyboard.h"
#include "textui/line_entry.h"
#include "textui/window.h"

// Forgets state rather than releasing it: the log stream and main frame pointers become null
// without a close.
void program_reset() {
  call_log_reset();
  random_reset();
  // aggregate_month zeroes the totals but not the day arrays, whose old sums would carry into the
  // next run.
  stats = MonthlyStats{};
  window_stack_reset();
  reset_graphics_bios_state();
  reset_large_text_state();
  line_entry_reset();
  keyboard_state_reset();
  main_menu_reset();
  colours_reset();
  // change_month leaves its hook set, and a later run's no-data end would call it.
  no_data_hook = nullptr;
}
