// The monthly aggregation written out plainly, for tests to hold the
// program's against: two passes over the log's bytes as the rules give them,
// each field read by itself at its byte, as a text-mode stream reads it (the
// next `width` bytes that are not CR, from the field's offset on). Nothing
// of the program's reading or conversion is used, only the record layout.
#pragma once
#include <cstdint>
#include <string>

#include "program/app/call_log.h"
#include "program/app/stats.h"
#include "tests/support/decimal_rule.h"

namespace testing_support {

namespace two_pass_detail {

inline uint32_t u32(int32_t v) { return static_cast<uint32_t>(v); }
inline int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(u32(a) + u32(b)); }
inline int16_t low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(u32(v))); }

// The field of record `record`, or false when the read gets nothing.
inline bool field(const std::string& log, long record, LogField f, int32_t& value) {
  const size_t start = static_cast<size_t>(kRecordSize * record + f.column);
  std::string text;
  for (size_t i = start; i < log.size() && text.size() < f.width; ++i)
    if (log[i] != '\r') text.push_back(log[i]);
  value = decimal_rule(text);
  return !text.empty();
}

inline void add_day(int16_t (&days)[32], int32_t day, int32_t amount) {
  const int16_t d = low16(day);
  if (d < 0 || d > 31) return;  // counts in the totals only
  days[d] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(days[d]) + u32(amount)));
}

}  // namespace two_pass_detail

// What aggregate_month leaves in s (whose month is set) for the log, at
// charge_per_minute yen a minute; true when the month has fees, false when
// the program ends with no data (s then holds the first pass's figures).
inline bool two_pass_aggregation(const std::string& log, int32_t charge_per_minute,
                                 MonthlyStats& s) {
  using namespace two_pass_detail;
  s.current = MonthTotals{};
  s.previous = MonthTotals{};
  s.no_prev_charge = 0;
  s.prev_month = s.month == 1 ? int16_t{12} : static_cast<int16_t>(static_cast<uint16_t>(s.month) - 1u);
  int32_t v;
  // Fees, to the log's end or a zero fee (which counts).
  for (long i = 0;; ++i) {
    int32_t fee;
    if (!field(log, i, kFee, fee)) break;
    field(log, i, kCallMonth, v);
    const int16_t month = low16(v);
    if (month == s.month || month == s.prev_month) {
      const bool cur = month == s.month;
      MonthTotals& t = cur ? s.current : s.previous;
      t.phone_fee = add(t.phone_fee, fee);
      field(log, i, kCallDay, v);
      add_day(cur ? s.daily_fee : s.prev_daily_fee, v, fee);
    }
    if (fee == 0) break;
  }
  if (s.current.phone_fee == 0) return false;
  // Connections, to the log's end or a record of the two months cut short.
  for (long i = 0;; ++i) {
    if (!field(log, i, kCallMonth, v)) break;
    const int16_t month = low16(v);
    if (month != s.month && month != s.prev_month) continue;
    int32_t h, m, sec, hour, day;
    if (!field(log, i, kConnHours, h) || !field(log, i, kConnMinutes, m) ||
        !field(log, i, kConnSeconds, sec) || !field(log, i, kStartHour, hour) ||
        !field(log, i, kCallDay, day))
      break;
    const bool cur = month == s.month;
    MonthTotals& t = cur ? s.current : s.previous;
    const int32_t minutes = static_cast<int32_t>(60u * u32(h) + u32(m) + 1u);
    t.connect_minutes = add(t.connect_minutes, minutes);
    const int32_t charged = (minutes != 1 && sec < 38) ? add(minutes, -1) : minutes;
    const int32_t charge = static_cast<int32_t>(u32(charged) * u32(charge_per_minute));
    const int16_t start = low16(hour);
    if (start >= 3 && start <= 11) t.early_logins = add(t.early_logins, 1);
    t.logins = add(t.logins, 1);
    t.connect_charge = add(t.connect_charge, charge);
    add_day(cur ? s.daily_charge : s.prev_daily_charge, day, charge);
  }
  s.no_prev_charge = s.previous.connect_charge == 0 ? 1 : 0;
  return true;
}

}  // namespace testing_support
