// ncursesw loaded with the dynamic loader when the terminal front end
// starts, its functions and variables resolved into one table.
#include "host/tty/curses_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace host {
namespace {

// load_curses fills this table through open_curses_library and curses() hands it out by reference;
// until a load succeeds, its pointers are all null.
CursesLibrary g_curses;
#ifdef RUKOSA_CURSES_LOADED
bool g_loaded = false;
#endif

}  // namespace

bool open_curses_library(const char* name, CursesLibrary& table, std::string& error) {
  // RTLD_NOW makes unresolved functions fail here, not at a first call in mid-session.
  void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    error = std::string("--display=tty cannot load ncursesw (") + name + "): " +
            (why != nullptr ? why : "not found");
    return false;
  }
  // Filled locally first, so a library lacking a symbol leaves the caller's table untouched.
  CursesLibrary found;
  const char* missing = nullptr;
  auto resolve = [&](auto& slot, const char* symbol) {
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(handle, symbol));
    // Only the first missing name is kept, for the error line.
    if (slot == nullptr && missing == nullptr) missing = symbol;
  };
// For newterm this expands to resolve(found.newterm, "newterm").
#define RUKOSA_CURSES_RESOLVE(fn) resolve(found.fn, #fn);
  RUKOSA_CURSES_FUNCTIONS(RUKOSA_CURSES_RESOLVE)
  RUKOSA_CURSES_RESOLVE(setupterm)
  RUKOSA_CURSES_RESOLVE(set_curterm)
  RUKOSA_CURSES_RESOLVE(del_curterm)
#undef RUKOSA_CURSES_RESOLVE
#define RUKOSA_CURSES_RESOLVE_VARIABLE(type, name) resolve(found.name, #name);
  RUKOSA_CURSES_VARIABLES(RUKOSA_CURSES_RESOLVE_VARIABLE)
#undef RUKOSA_CURSES_RESOLVE_VARIABLE
  if (missing != nullptr) {
    error = std::string("--display=tty cannot use ncursesw (") + name + "): it has no " + missing;
    ::dlclose(handle);
    return false;
  }
  // The handle is dropped without dlclose, because the copied pointers lead into the library.
  table = found;
  return true;
}

bool load_curses(std::string& error) {
#ifdef RUKOSA_CURSES_LOADED
  if (g_loaded) return true;
  // A failure leaves g_loaded false, so a later call tries again.
  g_loaded = open_curses_library(kCursesLibraryName, g_curses, error);
  return g_loaded;
#else
  (void)error;
  return true;  // linked in
#endif
}

const CursesLibrary& curses() { return g_curses; }

}  // namespace host
