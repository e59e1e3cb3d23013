// The program entry: find the log, read the date and the command line,
// draw the screen colours, then run the month sequence.
#include "program/app/entry.h"

#include <cstdint>

#include "program/app/call_log.h"
#include "program/app/colours.h"
#include "program/app/decimal.h"
#include "program/app/month_sequence.h"
#include "program/app/random.h"
#include "program/app/stats.h"
#include "pc98/libc.h"

namespace libc = pc98::libc;

namespace {
// Black and magenta are never drawn.
int16_t screen_colour(int index) {
  static constexpr int16_t kColours[6] = {1, 2, 4, 5, 6, 7};
  return kColours[index];
}
}  // namespace

int program_entry(int argc, char** argv) {
  open_call_log(argc > 0 && argv[0] != nullptr ? argv[0] : "");

  const libc::LocalTime now = libc::localtime_now();
  stats.today_month = static_cast<int16_t>(now.month);
  stats.today_day = static_cast<int16_t>(now.day);

  if (argc <= 1) {
    stats.month = stats.today_month;
  } else if (argc == 2) {
    // Kept quirk: "No range check on the command line" (docs/QUIRKS.md).
    stats.month = decimal_value16(argv[1]);
  } else {
    libc::printf("\x1b[31m入力エラー！\x1b[0m\n");
    libc::exit(1);
  }

  banner_colour = screen_colour(random_number(6));
  frame_colour = screen_colour(random_number(6));
  return start_month();
}
