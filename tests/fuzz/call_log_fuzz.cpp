// Any bytes as the call log, any selected month: the aggregation must give
// what the record rules give (the plain two passes over the raw bytes), keep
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
#include "tests/support/two_pass_aggregation.h"

namespace {

constexpr int32_t kChargePerMinute = 20;  // edition P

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
  testing_support::two_pass_aggregation(log_bytes, kChargePerMinute, expected);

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
