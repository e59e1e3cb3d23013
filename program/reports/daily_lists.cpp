// The per-day lists: four days a line for days 1 to 28, then 29 to 31.
#include "program/reports/daily_lists.h"

#include <cstdint>

#include "program/app/main_menu.h"
#include "program/app/stats.h"
#include "pc98/libc.h"

namespace libc = pc98::libc;

namespace {

// The texts of one list and the day array it reads.
struct DailyList {
  const char* month_line;     // takes the month number
  const char* four_day_line;  // takes day, amount four times
  const char* three_day_line; // takes day, amount three times
  const int16_t* amounts;     // indexed by day 1 to 31
};

void print_list(const DailyList& list) {
  const int16_t* v = list.amounts;
  libc::printf("NIFTY-Serve 通話料金・課金表示　RUKOSA98 Ver1.31\n");
  libc::printf(list.month_line, stats.month);
  // Kept quirk: "Every month is listed and plotted with 31 days" (docs/QUIRKS.md).
  for (int d = 1; d <= 25; d += 4) {
    libc::printf(list.four_day_line, d, v[d], d + 1, v[d + 1], d + 2, v[d + 2], d + 3, v[d + 3]);
  }
  libc::printf(list.three_day_line, 29, v[29], 30, v[30], 31, v[31]);
}

}  // namespace

void print_daily_fees_body() {
  print_list({"\n %d月の電話料金は\n\n\n",
              "%2d日の料金は%4d円  %2d日の料金は%4d円  %2d日の料金は%4d円  %2d日の料金は%4d円\n\n",
              "%2d日の料金は%4d円  %2d日の料金は%4d円  %2d日の料金は%4d円\n\n", stats.daily_fee});
}

void print_daily_charges_body() {
  print_list({"\n %d月の課金は\n\n\n",
              "%2d日の課金は%4d円  %2d日の課金は%4d円  %2d日の課金は%4d円  %2d日の課金は%4d円\n\n",
              "%2d日の課金は%4d円  %2d日の課金は%4d円  %2d日の課金は%4d円\n\n", stats.daily_charge});
}

int show_daily_fees() {
  close_main_frame();
  print_daily_fees_body();
  return return_to_menu();
}

int show_daily_charges() {
  close_main_frame();
  print_daily_charges_body();
  return return_to_menu();
}
