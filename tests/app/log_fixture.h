// Small call logs for the aggregation and entry tests: records built from
// their fields, written to a scratch directory and opened as the log.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "program/app/aggregation.h"
#include "program/app/call_log.h"
#include "program/app/main_menu.h"
#include "program/app/program_reset.h"
#include "program/app/random.h"
#include "program/app/stats.h"
#include "program/bigtext/large_text.h"
#include "pc98/libc.h"
#include "pc98/machine.h"
#include "program/textui/gbios.h"
#include "program/textui/keyboard.h"
#include "program/textui/line_entry.h"
#include "program/textui/window.h"
#include "tests/support/scratch_dir.h"

namespace log_fixture {

// One 56-byte record: "YYYY/MM/DD HH:00:00 hh:mm:ss  FFFF", blanks to 54
// bytes, CR LF. Month, day and hour are written as given (two characters).
inline std::string record(const char* month, const char* day, const char* hour,
                          const char* conn, int fee, int year = 1996) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%.2s/%.2s %.2s:00:00 %.8s  %4d", year, month,
                day, hour, conn, fee);
  std::string r = text;
  r.resize(54, ' ');
  return r + "\r\n";
}

// A scratch directory of its own for each test, empty at each call; the
// next test's call removes it.
inline std::filesystem::path scratch_dir() {
  static std::unique_ptr<test_support::ScratchDir> dir;
  static const ::testing::TestInfo* made_for = nullptr;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (dir == nullptr || made_for != test) {
    dir.reset();
    dir = std::make_unique<test_support::ScratchDir>("rk98app");
    made_for = test;
  } else {
    dir->clear();
  }
  return dir->path();
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Machine, program state and the random draws back to the start; the
// screens too, since the month sequence ends in the main menu.
inline void reset_program() {
  pc98::machine_reset();
  program_reset();
}

// Writes the log and opens it as the program's log stream.
inline void open_log(const std::string& bytes) {
  const auto path = scratch_dir() / "TELFEE.TEL";
  write_file(path, bytes);
  log_stream = pc98::libc::fopen(path.c_str(), "r");
  ASSERT_NE(log_stream, nullptr) << path;
}

}  // namespace log_fixture
