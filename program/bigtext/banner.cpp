// The screen banner: "ＲＵＫＯＳＡ９８" at 4 x 4, the edition line at 2 x 2
// under its right half, and the issue label of the selected month at 4 x 4.
#include "program/bigtext/banner.h"

#include "program/app/colours.h"
#include "program/app/stats.h"
#include "program/bigtext/large_text.h"
#include "program/editions/edition.h"

namespace {

// The month in decimal without leading zeros, then "月号". The buffer holds
// every 16-bit month: at most six characters, four bytes of label, the NUL.
void month_label(int16_t month, char (&out)[12]) {
  char digits[6];
  int n = 0;
  int value = month < 0 ? -static_cast<int>(month) : month;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  int at = 0;
  if (month < 0) out[at++] = '-';
  while (n > 0) out[at++] = digits[--n];
  const char* suffix = "月号";
  for (const char* s = suffix; *s != '\0'; ++s) out[at++] = *s;
  out[at] = '\0';
}

}  // namespace

int16_t draw_banner() {
  draw_large_text("ＲＵＫＯＳＡ９８", 64, 20, 0, banner_colour, 0, 4, 4);
  draw_large_text(edition.banner_edition_line, edition.banner_edition_x, 80, 0, banner_colour, 0, 2, 2);
  char label[12];
  month_label(stats.month, label);
  return draw_large_text(label, 400, 300, 0, banner_colour, 0, 4, 4);
}
