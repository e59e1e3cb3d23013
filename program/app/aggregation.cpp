// aggregate_month: telephone fees in the first pass, connection times,
// charges and logins in the second, both taken from one read of the log.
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

// A field as a number (inline, so that its width is known where it is
// converted).
[[gnu::always_inline]] inline int32_t value32(const LogRecord& r, LogField field) {
  return decimal_value(r.bytes(field), field.width);
}
[[gnu::always_inline]] inline int16_t value16(const LogRecord& r, LogField field) {
  return decimal_value16(r.bytes(field), field.width);
}

// The first pass's step for record r, whose month is `month`: its fee to
// its month. False when the pass ends: the fee lies past the log's end (and
// counts for nothing), or it is 0 (and counts).
[[gnu::always_inline]] inline bool add_phone_fee(const LogRecord& r, int16_t month) {
  if (!r.has(kFee)) return false;
  const int32_t fee = value32(r, kFee);
  // Kept quirk: "Years are not read" (docs/QUIRKS.md).
  if (month == stats.month) {
    stats.current.phone_fee = plus32(stats.current.phone_fee, fee);
    add_to_day(stats.daily_fee, value16(r, kCallDay), fee);
  } else if (month == stats.prev_month) {
    stats.previous.phone_fee = plus32(stats.previous.phone_fee, fee);
    add_to_day(stats.prev_daily_fee, value16(r, kCallDay), fee);
  }
  // Kept quirk: "A zero fee ends the first pass" (docs/QUIRKS.md).
  // A zero fee marks the end of the fees.
  return fee != 0;
}

// The second pass's sums, kept apart from the statistics until the first
// pass has found the month's fees.
struct ConnectionSums {
  MonthTotals current{};
  MonthTotals previous{};
  int16_t daily[32] = {};
  int16_t prev_daily[32] = {};
};

// The second pass's step for record r, whose month is `month` when it is in
// the log. False when the pass ends: the month lies past the log's end, or
// it is one of the two months and the record is cut short before all its
// fields (the log's last; it counts for nothing).
[[gnu::always_inline]] inline bool add_connection(const LogRecord& r, int16_t month,
                                                  ConnectionSums& sums) {
  if (!r.has(kCallMonth)) return false;
  const bool is_current = month == stats.month;
  if (!is_current && month != stats.prev_month) return true;
  if (!r.has(kConnHours) || !r.has(kConnMinutes) || !r.has(kConnSeconds) ||
      !r.has(kStartHour) || !r.has(kCallDay))
    return false;
  const int32_t hours = value32(r, kConnHours);
  const int32_t minutes = value32(r, kConnMinutes);
  const int32_t seconds = value32(r, kConnSeconds);
  const int16_t start_hour = static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<uint32_t>(value32(r, kStartHour))));

  MonthTotals& totals = is_current ? sums.current : sums.previous;
  int16_t(&daily)[32] = is_current ? sums.daily : sums.prev_daily;

  // Every connection counts one minute more than its whole minutes; the
  // charge drops that minute again unless the seconds reach 38, and a
  // connection under a minute is charged one.
  const int32_t m = plus32(plus32(times32(60, hours), minutes), 1);
  totals.connect_minutes = plus32(totals.connect_minutes, m);
  const int32_t charged = (m != 1 && seconds < 38) ? plus32(m, -1) : m;
  const int32_t charge = times32(charged, edition.charge_per_minute);
  if (start_hour >= 3 && start_hour <= 11) totals.early_logins = plus32(totals.early_logins, 1);
  totals.logins = plus32(totals.logins, 1);
  totals.connect_charge = plus32(totals.connect_charge, charge);
  add_to_day(daily, value16(r, kCallDay), charge);
  return true;
}

void add_totals(MonthTotals& into, const MonthTotals& sums) {
  into.connect_minutes = plus32(into.connect_minutes, sums.connect_minutes);
  into.connect_charge = plus32(into.connect_charge, sums.connect_charge);
  into.logins = plus32(into.logins, sums.logins);
  into.early_logins = plus32(into.early_logins, sums.early_logins);
}
void add_days(int16_t (&into)[32], const int16_t (&sums)[32]) {
  for (int16_t day = 0; day < 32; ++day) add_to_day(into, day, sums[day]);
}

// Both passes in one read of the log: each record's fields are read once,
// for the first pass while it lasts and for the second to its end. The
// first pass ends no later than the second (its fee lies after every field
// the second reads), and when it ends without the month's fees, the second
// is not wanted: the loop stops there, as the first pass would have.
void sum_log(ConnectionSums& sums) {
  libc::FILE* const log = log_stream;
  if (log == nullptr) return;
  bool fees = true;
  LogRecord r;
  for (long i = 0;; ++i) {
    read_log_record(log, i, r);
    const int16_t month = value16(r, kCallMonth);  // 0 when it is not in the log
    if (fees && !add_phone_fee(r, month)) {
      fees = false;
      if (stats.current.phone_fee == 0) return;
    }
    if (!add_connection(r, month, sums)) return;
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

  ConnectionSums sums;
  sum_log(sums);
  if (stats.current.phone_fee == 0) {
    if (no_data_hook != nullptr) no_data_hook();
    libc::printf("\x1b[31mその月のファイルはありません！\x1b[0m\n");
    libc::exit(1);
  }
  add_totals(stats.current, sums.current);
  add_totals(stats.previous, sums.previous);
  add_days(stats.daily_charge, sums.daily);
  add_days(stats.prev_daily_charge, sums.prev_daily);
  stats.no_prev_charge = stats.previous.connect_charge == 0 ? 1 : 0;
}
