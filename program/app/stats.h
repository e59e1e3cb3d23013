// The month's statistics: the one program-wide record that the aggregation
// fills and every screen reads.
#pragma once
#include <cstdint>

// One month's five totals.
struct MonthTotals {
  int32_t phone_fee;        // yen
  int32_t connect_minutes;  // minutes, each connection rounded up
  int32_t connect_charge;   // yen billed by the online service
  int32_t logins;           // records counted
  int32_t early_logins;     // of them, started 3 to 11 o'clock
};

struct MonthlyStats {
  int16_t month;            // the selected month
  int16_t prev_month;       // the month before; 12 before January
  int16_t today_month;      // the system date at start-up
  int16_t today_day;
  MonthTotals current;
  MonthTotals previous;
  // Per-day yen amounts indexed by day 1 to 31; entry 0 belongs to no day.
  // Sums wrap at 16 bits.
  int16_t daily_fee[32];
  int16_t prev_daily_fee[32];
  int16_t daily_charge[32];
  int16_t prev_daily_charge[32];
  uint8_t no_prev_charge;   // 1 when the month before has no connect charge
};

extern MonthlyStats stats;
