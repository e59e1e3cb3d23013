// The summary of the month as console text.
#include "program/reports/summary_report.h"

#include "program/app/main_menu.h"
#include "program/app/stats.h"
#include "pc98/libc.h"
#include "program/reports/verdicts.h"

namespace libc = pc98::libc;

int16_t day_average(int32_t total) {
  const int32_t quotient = divide32(total, day_count());
  // Kept quirk: "Day averages are 16-bit" (docs/QUIRKS.md).
  const auto average = static_cast<int16_t>(static_cast<uint16_t>(quotient));
  // Kept quirk: "An average of 0 shows as 1" (docs/QUIRKS.md).
  return average == 0 ? int16_t{1} : average;
}

void print_difference_sign(int32_t difference) {
  if (difference > 0) libc::printf("+");
}

namespace {

// The texts of one figure's block of the summary.
struct FigureBlock {
  int32_t MonthTotals::*figure;
  void (*print_total)(int32_t total);  // the total line, without a line end
  const char* average_line;            // takes the day average (%ld)
  const char* comparison_head;
  const char* comparison_tail;  // takes the difference and the month before's total (%ld)
  bool extra_line_end;
};

const FigureBlock blocks[] = {
    {&MonthTotals::phone_fee,
     [](int32_t t) { libc::printf("\n　通話料金は%ld円", static_cast<long>(t)); },
     "　平均通話料金は%ld円\n", "\x1b[36m　先月比通話代　", "%ld円（先月%ld円）\x1b[0m\n", false},
    {&MonthTotals::connect_minutes,
     [](int32_t t) { libc::printf("\n　通話時間は%d分", static_cast<int>(t)); },
     "　平均通話時間は%ld分\n", "\x1b[36m　先月比通話時間　", "%ld分（先月%ld分）\x1b[0m\n", false},
    {&MonthTotals::connect_charge,
     [](int32_t t) { libc::printf("\n　NIFTY-Serveの課金は%ld円", static_cast<long>(t)); },
     "　平均課金は%ld円\n", "\x1b[36m　先月比課金　", "%ld円（先月%ld円）\x1b[0m\n", true},
    {&MonthTotals::logins,
     [](int32_t t) { libc::printf("\n　ログイン回数%d回", static_cast<int>(t)); },
     "　平均回数は%ld回\n", "\x1b[36m　先月比回数　", "%ld回（先月%ld回）\x1b[0m\n", true},
};

}  // namespace

void print_summary_body() {
  const bool compare = stats.no_prev_charge == 0;

  // Kept quirk: "The summary scrolls" (docs/QUIRKS.md).
  libc::printf("\n\n　NIFTY-Serve 通話料金・課金表示　RUKOSA98 Ver1.31\n");
  libc::printf("\n　%d月の通信内容は、\n", stats.month);

  for (const FigureBlock& block : blocks) {
    const int32_t total = stats.current.*block.figure;
    const int32_t previous = stats.previous.*block.figure;
    const int16_t average = day_average(total);

    block.print_total(total);
    if (compare) {
      print_pace_verdict(times32(average, 31), previous);
    } else {
      libc::printf("\n");
    }
    libc::printf(block.average_line, static_cast<long>(average));
    if (compare) {
      const int32_t difference = minus32(total, previous);
      libc::printf("%s", block.comparison_head);
      print_difference_sign(difference);
      libc::printf(block.comparison_tail, static_cast<long>(difference), static_cast<long>(previous));
      if (block.extra_line_end) libc::printf("\n");
    }
  }

  const int32_t early = stats.current.early_logins;
  const int32_t logins = stats.current.logins;
  const int32_t previous_early = stats.previous.early_logins;
  // A month without logins has no share to speak of: it shows as 0.
  const int32_t share = logins == 0 ? 0 : divide32(times32(early, 100), logins);
  libc::printf("　早朝ログイン回数は%ld回、全体の%d%%\n", static_cast<long>(early),
              static_cast<int>(share));
  if (compare) {
    const int32_t difference = minus32(early, previous_early);
    libc::printf("\x1b[36m　先月比早朝ログイン回数　");
    print_difference_sign(difference);
    libc::printf("%ld回（先月%ld回）", static_cast<long>(difference),
                static_cast<long>(previous_early));
    print_early_login_verdict(early, previous_early);
  }
}

int show_summary() {
  close_main_frame();
  print_summary_body();
  return return_to_menu();
}
