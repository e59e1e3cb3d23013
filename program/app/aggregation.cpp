// aggregate_month: telephone fees in the first pass, connection times,
// charges and logins in the second, all read field by field from the log.
#include "program/app/aggregation.h"

#include <cstdint>

#include "program/app/call_log.h"
#include "program/app/decimal.h"
#include "program/app/stats.h"
#include "program/app/wrap32.h"
#include "program/editions/edition.h"
#include "pc98/libc.h"

namespace libc = pc98::libc;

void (*no_data_hook)() = nullptr;

namespace {

// Kept quirk: "The per-day sums wrap at 16 bits" (docs/QUIRKS.md).
// Totals are 32-bit and per-day amounts 16-bit; both wrap.
void add_to_day(int16_t (&days)[32], int16_t day, int32_t amount) {
  // A day the arrays have no entry for counts in the totals only.
  if (day < 0 || day > 31) return;
  days[day] = static_cast<int16_t>(static_cast<uint16_t>(
      static_cast<uint16_t>(days[day]) + static_cast<uint32_t>(amount)));
}

// A field of record i as a number; false when it begins beyond the log's end.
[[gnu::always_inline]] inline bool field32(libc::FILE* log, long i, LogField field,
                                           int32_t& value) {
  uint64_t bytes;
  const bool there = read_log_field(log, i, field, bytes);
  value = decimal_value(bytes, field.width);
  return there;
}
[[gnu::always_inline]] inline bool field16(libc::FILE* log, long i, LogField field,
                                           int16_t& value) {
  uint64_t bytes;
  const bool there = read_log_field(log, i, field, bytes);
  value = decimal_value16(bytes, field.width);
  return there;
}

// Each pass holds the log's stream in a local: no field of a missing log is
// there, and the stream is then known to be there for every field.
void sum_phone_fees() {
  libc::FILE* const log = log_stream;
  if (log == nullptr) return;
  for (long i = 0;; ++i) {
    int32_t fee;
    if (!field32(log, i, kFee, fee)) return;
    int16_t month, day;
    field16(log, i, kCallMonth, month);
    // Kept quirk: "Years are not read" (docs/QUIRKS.md).
    if (month == stats.month) {
      stats.current.phone_fee = plus32(stats.current.phone_fee, fee);
      field16(log, i, kCallDay, day);
      add_to_day(stats.daily_fee, day, fee);
    } else if (month == stats.prev_month) {
      stats.previous.phone_fee = plus32(stats.previous.phone_fee, fee);
      field16(log, i, kCallDay, day);
      add_to_day(stats.prev_daily_fee, day, fee);
    }
    // Kept quirk: "A zero fee ends the first pass" (docs/QUIRKS.md).
    // A zero fee marks the end of the fees.
    if (fee == 0) return;
  }
}

void sum_connections() {
  libc::FILE* const log = log_stream;
  if (log == nullptr) return;
  for (long i = 0;; ++i) {
    int16_t month;
    if (!field16(log, i, kCallMonth, month)) return;
    const bool is_current = month == stats.month;
    if (!is_current && month != stats.prev_month) continue;

    int32_t hours, minutes, seconds, hour32;
    int16_t day;
    // A record cut short before all its fields is the log's last and counts
    // for nothing.
    if (!field32(log, i, kConnHours, hours) || !field32(log, i, kConnMinutes, minutes) ||
        !field32(log, i, kConnSeconds, seconds) || !field32(log, i, kStartHour, hour32) ||
        !field16(log, i, kCallDay, day))
      return;
    const int16_t start_hour =
        static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(hour32)));

    MonthTotals& totals = is_current ? stats.current : stats.previous;
    int16_t(&daily)[32] = is_current ? stats.daily_charge : stats.prev_daily_charge;

    // Every connection counts one minute more than its whole minutes; the
    // charge drops that minute again unless the seconds reach 38, and a
    // connection under a minute is charged one.
    const int32_t m = plus32(plus32(times32(60, hours), minutes), 1);
    totals.connect_minutes = plus32(totals.connect_minutes, m);
    const int32_t charged = (m != 1 && seconds < 38) ? plus32(m, -1) : m;
    const int32_t charge = times32(charged, edition.charge_per_minute);
    if (start_hour >= 3 && start_hour <= 11)
      totals.early_logins = plus32(totals.early_logins, 1);
    totals.logins = plus32(totals.logins, 1);
    totals.connect_charge = plus32(totals.connect_charge, charge);
    add_to_day(daily, day, charge);
  }
}

}  // namespace

void aggregate_month() {
  stats.current = MonthTotals{};
  stats.previous = MonthTotals{};
  stats.no_prev_charge = 0;
  // Kept quirk: "Years are not read" (docs/QUIRKS.md).
  stats.prev_month = stats.month == 1 ? int16_t{12}
                                      : static_cast<int16_t>(static_cast<uint16_t>(
                                            static_cast<uint16_t>(stats.month) - 1u));

  sum_phone_fees();
  if (stats.current.phone_fee == 0) {
    if (no_data_hook != nullptr) no_data_hook();
    libc::printf("\x1b[31mその月のファイルはありません！\x1b[0m\n");
    libc::exit(1);
  }
  sum_connections();
  stats.no_prev_charge = stats.previous.connect_charge == 0 ? 1 : 0;
}
