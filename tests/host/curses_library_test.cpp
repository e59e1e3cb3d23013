// Loading ncursesw at the terminal front end's start: what it resolves and
// what a missing library says.
#include "host/tty/curses_library.h"

#include <gtest/gtest.h>

namespace {

// The function and variable lists are macros that apply a given macro to each name, so a name
// added to a list is checked here without a change to the test.
TEST(CursesLibrary, TheInstalledLibraryGivesEverythingUsed) {
  host::CursesLibrary table;
  std::string error;
  ASSERT_TRUE(host::open_curses_library(host::kCursesLibraryName, table, error)) << error;
  EXPECT_TRUE(error.empty());
// The semicolon belongs to the macro, since the uses below have none.
#define RUKOSA_CURSES_EXPECT(fn) EXPECT_NE(table.fn, nullptr) << #fn;
  RUKOSA_CURSES_FUNCTIONS(RUKOSA_CURSES_EXPECT)
  RUKOSA_CURSES_EXPECT(setupterm)
  RUKOSA_CURSES_EXPECT(set_curterm)
  RUKOSA_CURSES_EXPECT(del_curterm)
#undef RUKOSA_CURSES_EXPECT
#define RUKOSA_CURSES_EXPECT_VARIABLE(type, name) EXPECT_NE(table.name, nullptr) << #name;
  RUKOSA_CURSES_VARIABLES(RUKOSA_CURSES_EXPECT_VARIABLE)
#undef RUKOSA_CURSES_EXPECT_VARIABLE
  // No screen yet: the library's own variables, as it starts.
  EXPECT_EQ(*table.stdscr, nullptr);
}

TEST(CursesLibrary, AMissingLibraryIsNamedInTheMessage) {
  host::CursesLibrary table;
  std::string error;
  // A name no system should have, so that the load itself fails.
  EXPECT_FALSE(host::open_curses_library("libRukosaNoSuchCurses.so.6", table, error));
  EXPECT_NE(error.find("--display=tty cannot load ncursesw (libRukosaNoSuchCurses.so.6)"),
            std::string::npos)
      << error;
  EXPECT_EQ(table.newterm, nullptr);
}

TEST(CursesLibrary, ALibraryWithoutCursesIsRefused) {
  host::CursesLibrary table;
  std::string error;
  // The C maths library does load, so this gets past the loading and fails at the look-up of
  // newterm. The table must still end up without that pointer.
  EXPECT_FALSE(host::open_curses_library("libm.so.6", table, error));
  EXPECT_NE(error.find("it has no newterm"), std::string::npos) << error;
  EXPECT_EQ(table.newterm, nullptr);
}

}  // namespace
