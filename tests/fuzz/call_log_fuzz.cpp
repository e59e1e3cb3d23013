// Any bytes as the call log, any selected month: the aggregation must give
// what the record rules give (worked out here from the raw bytes), keep
// every per-day amount inside its array, leave the rest of the statistics
// alone, and never write the log.
//   input: selected month (16-bit, little-endian), a repeat byte, then the
//          log's bytes. A repeat byte of C0h or more repeats the bytes
//          2^(low 3 bits) times, so that some logs outgrow the stream's
//          buffer and are read through its sliding window.
#include <cstring>
#include <string>

#include "program/app/aggregation.h"
#include "program/app/call_log.h"
#include "program/app/stats.h"
#include "pc98/libc.h"
#include "pc98/machine.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int32_t kChargePerMinute = 20;  // edition P

uint32_t u32(int32_t v) { return static_cast<uint32_t>(v); }
int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(u32(a) + u32(b)); }
int16_t low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(u32(v))); }

// The log as a text-mode stream reads it: a field starts at its byte
// offset and takes the next `width` bytes that are not CR. Absent when the
// read gets nothing.
struct Log {
  const std::string& bytes;
  bool field(long record, LogField f, int32_t& value) const {
    const size_t start = static_cast<size_t>(kRecordSize * record + f.column);
    std::string text;
    for (size_t i = start; i < bytes.size() && text.size() < f.width; ++i)
      if (bytes[i] != '\r') text.push_back(bytes[i]);
    // The program's field buffer ends at a NUL byte.
    const size_t nul = text.find('\0');
    value = fuzz::decimal(nul == std::string::npos ? text : text.substr(0, nul));
    return !text.empty();
  }
};

void add_day(int16_t (&days)[32], int32_t day16, int32_t amount) {
  if (day16 < 0 || day16 > 31) return;  // counts in the totals only
  days[day16] = static_cast<int16_t>(static_cast<uint16_t>(days[day16] + u32(amount)));
}

// The statistics the record rules give, from a record whose month,
// today_month and today_day are already set and whose arrays are zero.
void expected_stats(const Log& log, MonthlyStats& s) {
  s.prev_month = s.month == 1 ? int16_t{12} : static_cast<int16_t>(static_cast<uint16_t>(s.month) - 1u);
  int32_t v;
  for (long i = 0;; ++i) {
    int32_t fee;
    if (!log.field(i, kFee, fee)) break;
    log.field(i, kCallMonth, v);
    const int16_t month = low16(v);
    if (month == s.month || month == s.prev_month) {
      const bool cur = month == s.month;
      MonthTotals& t = cur ? s.current : s.previous;
      t.phone_fee = add(t.phone_fee, fee);
      log.field(i, kCallDay, v);
      add_day(cur ? s.daily_fee : s.prev_daily_fee, low16(v), fee);
    }
    if (fee == 0) break;
  }
  if (s.current.phone_fee == 0) return;
  for (long i = 0;; ++i) {
    if (!log.field(i, kCallMonth, v)) break;
    const int16_t month = low16(v);
    if (month != s.month && month != s.prev_month) continue;
    int32_t h, m, sec, hour, day;
    if (!log.field(i, kConnHours, h) || !log.field(i, kConnMinutes, m) ||
        !log.field(i, kConnSeconds, sec) || !log.field(i, kStartHour, hour) ||
        !log.field(i, kCallDay, day))
      break;  // a record cut short by the end is the last and counts nothing
    const bool cur = month == s.month;
    MonthTotals& t = cur ? s.current : s.previous;
    const int32_t minutes = static_cast<int32_t>(60u * u32(h) + u32(m) + 1u);
    t.connect_minutes = add(t.connect_minutes, minutes);
    const int32_t charged = (minutes != 1 && sec < 38) ? add(minutes, -1) : minutes;
    const int32_t charge = static_cast<int32_t>(u32(charged) * u32(kChargePerMinute));
    const int16_t start = low16(hour);
    if (start >= 3 && start <= 11) t.early_logins = add(t.early_logins, 1);
    t.logins = add(t.logins, 1);
    t.connect_charge = add(t.connect_charge, charge);
    add_day(cur ? s.daily_charge : s.prev_daily_charge, low16(day), charge);
  }
  s.no_prev_charge = s.previous.connect_charge == 0 ? 1 : 0;
}

bool same(const MonthTotals& a, const MonthTotals& b) {
  return a.phone_fee == b.phone_fee && a.connect_minutes == b.connect_minutes &&
         a.connect_charge == b.connect_charge && a.logins == b.logins && a.early_logins == b.early_logins;
}
bool same(const MonthlyStats& a, const MonthlyStats& b) {
  return a.month == b.month && a.prev_month == b.prev_month && a.today_month == b.today_month &&
         a.today_day == b.today_day && same(a.current, b.current) && same(a.previous, b.previous) &&
         std::memcmp(a.daily_fee, b.daily_fee, sizeof a.daily_fee) == 0 &&
         std::memcmp(a.prev_daily_fee, b.prev_daily_fee, sizeof a.daily_fee) == 0 &&
         std::memcmp(a.daily_charge, b.daily_charge, sizeof a.daily_fee) == 0 &&
         std::memcmp(a.prev_daily_charge, b.prev_daily_charge, sizeof a.daily_fee) == 0 &&
         a.no_prev_charge == b.no_prev_charge;
}

std::string describe(const MonthlyStats& s) {
  char text[256];
  std::snprintf(text, sizeof text, "month %d prev %d fee %d/%d min %d/%d charge %d/%d logins %d/%d early %d/%d",
                s.month, s.prev_month, s.current.phone_fee, s.previous.phone_fee,
                s.current.connect_minutes, s.previous.connect_minutes, s.current.connect_charge,
                s.previous.connect_charge, s.current.logins, s.previous.logins,
                s.current.early_logins, s.previous.early_logins);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Reader in(data, size);
  const int16_t month = in.i16();
  const uint8_t repeat = in.u8();
  const std::string piece = in.rest();
  std::string log_bytes;
  const size_t copies = repeat >= 0xC0 ? size_t{1} << (repeat & 7) : 1;
  for (size_t i = 0; i < copies; ++i) log_bytes += piece;

  fuzz::transcript();  // attached before the reset
  pc98::machine_reset();
  call_log_reset();
  const auto path = fuzz::scratch_dir() / "TELFEE.TEL";
  fuzz::write_file(path, log_bytes);
  log_stream = pc98::libc::fopen(path.c_str(), "r");
  FUZZ_CHECK(log_stream != nullptr, "the log does not open");

  stats = MonthlyStats{};
  stats.month = month;
  stats.today_month = 0x1234;
  stats.today_day = -0x1235;
  MonthlyStats expected = stats;
  expected_stats(Log{log_bytes}, expected);

  int status = -1;
  try {
    aggregate_month();
  } catch (const pc98::ProgramEnd& end) {
    status = end.status;
  } catch (const pc98::AssertionFailed&) {
    FUZZ_CHECK(false, "abnormal end");
  }
  if (expected.current.phone_fee == 0) {
    FUZZ_CHECK(status == 1, "a month without fee must end with status 1");
    FUZZ_CHECK(fuzz::transcript().text() == "\x1b[31mその月のファイルはありません！\x1b[0m\n",
               "the no-data message");
  } else {
    FUZZ_CHECK(status == -1, "a month with fees ended the program");
    FUZZ_CHECK(fuzz::transcript().text().empty() && !fuzz::transcript().overflowed(),
             "something was printed");
  }
  // Also after the no-data end: the first pass's figures, nothing else.
  FUZZ_CHECK(same(stats, expected), "statistics " + describe(stats) + " expected " + describe(expected));
  FUZZ_CHECK(stats.month == month && stats.today_month == 0x1234 && stats.today_day == -0x1235,
             "month or date changed");
  FUZZ_CHECK(fuzz::read_file(path) == log_bytes, "the log was written");
  pc98::libc::fclose(log_stream);
  call_log_reset();
  return 0;
}
