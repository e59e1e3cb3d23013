// The host keys without a character that reach the program as PC-98 keys:
// one row a key, with the name SDL gives it (the window) and the name a
// browser gives it in KeyboardEvent.code (the web page). Each front end
// expands the list with the columns it needs.
#pragma once

// X(named, sdl, dom, keypad): named is a host::NamedKey; sdl an SDL_Keycode
// token (expanded only where SDL's header is included); dom the
// KeyboardEvent.code string, or nullptr when browsers have none; keypad is
// true for the keypad keys that type digits while Num Lock is on.
#define RUKOSA_HOST_KEYS(X)                              \
  X(up, SDLK_UP, "ArrowUp", false)                       \
  X(up, SDLK_KP_8, "Numpad8", true)                      \
  X(down, SDLK_DOWN, "ArrowDown", false)                 \
  X(down, SDLK_KP_2, "Numpad2", true)                    \
  X(left, SDLK_LEFT, "ArrowLeft", false)                 \
  X(left, SDLK_KP_4, "Numpad4", true)                    \
  X(right, SDLK_RIGHT, "ArrowRight", false)              \
  X(right, SDLK_KP_6, "Numpad6", true)                   \
  X(home, SDLK_HOME, "Home", false)                      \
  X(home, SDLK_KP_7, "Numpad7", true)                    \
  X(end, SDLK_END, "End", false)                         \
  X(end, SDLK_KP_1, "Numpad1", true)                     \
  X(page_up, SDLK_PAGEUP, "PageUp", false)               \
  X(page_up, SDLK_KP_9, "Numpad9", true)                 \
  X(page_down, SDLK_PAGEDOWN, "PageDown", false)         \
  X(page_down, SDLK_KP_3, "Numpad3", true)               \
  X(insert, SDLK_INSERT, "Insert", false)                \
  X(insert, SDLK_KP_0, "Numpad0", true)                  \
  X(del, SDLK_DELETE, "Delete", false)                   \
  X(del, SDLK_KP_PERIOD, "NumpadDecimal", true)          \
  X(backspace, SDLK_BACKSPACE, "Backspace", false)       \
  X(tab, SDLK_TAB, "Tab", false)                         \
  X(enter, SDLK_RETURN, "Enter", false)                  \
  X(enter, SDLK_KP_ENTER, "NumpadEnter", false)          \
  X(enter, SDLK_RETURN2, nullptr, false)                 \
  X(escape, SDLK_ESCAPE, "Escape", false)                \
  X(f1, SDLK_HELP, "Help", false)                        \
  X(f1, SDLK_F1, "F1", false)                            \
  X(f2, SDLK_F2, "F2", false)                            \
  X(f3, SDLK_F3, "F3", false)                            \
  X(f4, SDLK_F4, "F4", false)                            \
  X(f5, SDLK_F5, "F5", false)                            \
  X(f6, SDLK_F6, "F6", false)                            \
  X(f7, SDLK_F7, "F7", false)                            \
  X(f8, SDLK_F8, "F8", false)                            \
  X(f9, SDLK_F9, "F9", false)                            \
  X(f10, SDLK_F10, "F10", false)                         \
  X(f11, SDLK_F11, "F11", false)                         \
  X(f12, SDLK_F12, "F12", false)
