// One call that resets every module of the program.
#include "program/app/program_reset.h"

#include "program/app/aggregation.h"
#include "program/app/call_log.h"
#include "program/app/colours.h"
#include "program/app/main_menu.h"
#include "program/app/random.h"
#include "program/app/stats.h"
#include "program/bigtext/large_text.h"
#include "program/textui/gbios.h"
#include "program/textui/keyboard.h"
#include "program/textui/line_entry.h"
#include "program/textui/window.h"

// Returns the modules to their start-of-run state, dropping the log stream pointer without closing
// the file.
void program_reset() {
  call_log_reset();
  random_reset();
  // import_summary adds to the totals already here, so leftovers would inflate the next run's
  // figures.
  stats = MonthlyStats{};
  window_stack_reset();
  reset_graphics_bios_state();
  reset_large_text_state();
  line_entry_reset();
  keyboard_state_reset();
  main_menu_reset();
  colours_reset();
  // change_month leaves its hook set; a later run's first aggregation, finding no data, would call
  // it before graphics had started.
  no_data_hook = nullptr;
}
