// ncursesw, loaded when the terminal front end starts rather than with the
// program, so that headless and window runs never load a terminal library.
// Where it is linked in (RUKOSA_STATIC_RUNTIME) there is nothing to load.
#pragma once
#include <curses.h>

#include <string>

struct term;  // term.h's TERMINAL, whose header brings capability macros

namespace host {

// The ncursesw functions and variables the terminal front end uses, resolved
// from the library (the variables by address, as the library keeps them).
struct CursesLibrary {
#define RUKOSA_CURSES_FUNCTIONS(X)                                                              \
  X(newterm) X(set_term) X(endwin) X(delscreen) X(cbreak) X(noecho) X(nonl) X(intrflush)        \
  X(keypad) X(typeahead) X(def_prog_mode) X(reset_prog_mode) X(has_colors) X(start_color)       \
  X(assume_default_colors) X(init_pair) X(wrefresh) X(werase) X(clearok) X(curs_set)            \
  X(resizeterm) X(vidattr) X(wattrset) X(wmove) X(waddnstr) X(setcchar) X(wadd_wch) X(whline) \
  X(wclrtoeol) X(tigetstr) X(tiparm)
#define RUKOSA_CURSES_POINTER(name) decltype(&::name) name = nullptr;
  RUKOSA_CURSES_FUNCTIONS(RUKOSA_CURSES_POINTER)
#undef RUKOSA_CURSES_POINTER
  // term.h's, typed here as it declares them.
  int (*setupterm)(const char*, int, int*) = nullptr;
  struct term* (*set_curterm)(struct term*) = nullptr;
  int (*del_curterm)(struct term*) = nullptr;
#define RUKOSA_CURSES_VARIABLES(X) \
  X(WINDOW*, stdscr) X(WINDOW*, curscr) X(int, LINES) X(int, COLS) X(int, COLORS) X(int, COLOR_PAIRS)
#define RUKOSA_CURSES_VARIABLE(type, name) type* name = nullptr;
  RUKOSA_CURSES_VARIABLES(RUKOSA_CURSES_VARIABLE)
#undef RUKOSA_CURSES_VARIABLE
};

// The library's soname, for the ABI of the headers compiled against.
#define RUKOSA_CURSES_STRING(x) #x
#define RUKOSA_CURSES_SONAME(major) "libncursesw.so." RUKOSA_CURSES_STRING(major)
inline constexpr const char* kCursesLibraryName = RUKOSA_CURSES_SONAME(NCURSES_VERSION_MAJOR);
#undef RUKOSA_CURSES_SONAME
#undef RUKOSA_CURSES_STRING

// Open the library of that name and resolve everything into table. False,
// with the reason in error, when it cannot be opened or lacks one of them
// (the library is closed again). An opened library stays loaded.
bool open_curses_library(const char* name, CursesLibrary& table, std::string& error);

// The library loaded into the table curses() answers: once; later calls
// answer true at once, as does a build with the library linked in. False
// with the reason, as open_curses_library.
bool load_curses(std::string& error);

// The resolved table; only after load_curses succeeded, in a build that
// loads the library.
const CursesLibrary& curses();

}  // namespace host
