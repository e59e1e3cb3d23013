// The day count and the pace and early-login verdicts of the summary.
#include "program/reports/verdicts.h"

#include "program/app/stats.h"
#include "pc98/libc.h"

namespace libc = pc98::libc;

int32_t divide32(int32_t a, int32_t b) {
  if (b == 0) b = 1;
  if (b == -1) return minus32(0, a);  // negation, wrapping for -2147483648
  return a / b;
}

int16_t day_count() {
  // Kept quirk: "Every other month counts 31 days" (docs/QUIRKS.md).
  if (stats.month == stats.today_month) return stats.today_day;
  return 31;
}

void print_pace_verdict(int32_t projection, int32_t previous_total) {
  const int32_t previous = previous_total == 0 ? 1 : previous_total;
  const int32_t pace = divide32(times32(projection, 100), previous);
  const char* message;
  if (pace <= 50) {
    message = "\x1b[33m＼(^_^)／先月の半分以下のペース！(%ld%%・%ld)\n\x1b[0m";
  } else if (pace <= 79) {
    message = "\x1b[32m(^^)いいペース(%ld%%・%ld)\n\x1b[0m";
  } else if (pace <= 100) {
    message = "\x1b[35m(^^;)先月と同じペース(%ld%%・%ld)\n\x1b[0m";
  } else if (pace <= 199) {
    message = "\x1b[31m(;_;)オーバーしちゃうよぉ(%ld%%・%ld)\n\x1b[0m";
  } else {
    message = "\x1b[31m(T^T)(T^T)先月の倍のペースだぁ！！(%ld%%・%ld)\n\x1b[0m";
  }
  libc::printf(message, static_cast<long>(pace), static_cast<long>(projection));
}

void print_early_login_verdict(int32_t early, int32_t previous_early) {
  const int32_t previous = previous_early == 0 ? 1 : previous_early;
  // Kept quirk: "Every other month counts 31 days" (docs/QUIRKS.md).
  // Early logins per day, times 100; the month before always counts 31 days.
  const int32_t rate = divide32(times32(early, 100), day_count());
  const int32_t base = divide32(times32(previous, 100), 31);
  const int32_t ratio = divide32(times32(rate, 100), base);
  const int32_t expected = divide32(times32(rate, 31), 100);
  const char* message;
  if (ratio < 50) {
    message = "\x1b[31m(T^T)頑張って早く起きよう！(%ld回)\n\x1b[0m";
  } else if (ratio < 100) {
    message = "\x1b[0m(^^;)もっと早朝ログインしよう！(%ld回)\n\x1b[0m";
  } else if (ratio < 200) {
    message = "\x1b[35m(^^)いいぞ！(%ld回)\n\x1b[0m";
  } else if (ratio < 300) {
    message = "\x1b[32m(^_^)すごい！(%ld回)\n\x1b[0m";
  } else {
    message = "\x1b[33m＼(^_^)／やったー！(%ld回)\n\x1b[0m";
  }
  libc::printf(message, static_cast<long>(expected));
}
