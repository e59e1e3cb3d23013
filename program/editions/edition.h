// What differs between the two editions of the program, fixed at build time.
#pragma once
#include <cstdint>

struct Edition {
  int32_t charge_per_minute;          // yen a minute of connection
  void (*summary_step)();             // after every aggregation
  const char* banner_edition_line;    // the banner's second line
  int16_t banner_edition_x;           // where that line starts
  const char* month_prompt_assertion; // the month-change prompt box
  const char* key_prompt_assertion;   // the key-prompt box
};

// The edition this program was built as (editions/edition_p.cpp or _s.cpp).
extern const Edition edition;
