// SDL2 loaded with the dynamic loader on first use, and its functions resolved
// into one table.
#include "host/window/sdl_library.h"

#include <dlfcn.h>

namespace host {
namespace {

// load_sdl fills this table through open_sdl_library and sets the flag beside it only on success;
// until then sdl() answers a table of null pointers.
SdlLibrary g_sdl;
bool g_loaded = false;

}  // namespace

bool open_sdl_library(const char* name, SdlLibrary& table, std::string& error) {
  void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Kept in a variable because dlerror clears its message once read: a second call would give
    // null.
    const char* why = ::dlerror();
    error = std::string("--display=window cannot load SDL2 (") + name + "): " +
            (why != nullptr ? why : "not found");
    return false;
  }
  SdlLibrary found;
  const char* missing = nullptr;
// For SetHint this looks up "SDL_SetHint" into found.SetHint; only the first name not found is
// kept for the message.
#define RUKOSA_SDL_RESOLVE(fn)                                                      \
  found.fn = reinterpret_cast<decltype(found.fn)>(::dlsym(handle, "SDL_" #fn)); \
  if (found.fn == nullptr && missing == nullptr) missing = "SDL_" #fn;
  RUKOSA_SDL_FUNCTIONS(RUKOSA_SDL_RESOLVE)
#undef RUKOSA_SDL_RESOLVE
  if (missing != nullptr) {
    error = std::string("--display=window cannot use SDL2 (") + name + "): it has no " + missing;
    ::dlclose(handle);
    return false;
  }
  // Copied only when complete, so a failure leaves the caller's table untouched.
  table = found;
  return true;
}

bool load_sdl(std::string& error) {
  if (g_loaded) return true;
  // After a failure the flag stays false, and the next call tries again.
  g_loaded = open_sdl_library(kSdlLibraryName, g_sdl, error);
  return g_loaded;
}

const SdlLibrary& sdl() { return g_sdl; }

}  // namespace host
