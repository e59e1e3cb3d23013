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
  X(kUp, SDLK_UP, "ArrowUp", false)                       \
  X(kUp, SDLK_KP_8, "Numpad8", true)                      \
  X(kDown, SDLK_DOWN, "ArrowDown", false)                 \
  X(kDown, SDLK_KP_2, "Numpad2", true)                    \
  X(kLeft, SDLK_LEFT, "ArrowLeft", false)                 \
  X(kLeft, SDLK_KP_4, "Numpad4", true)                    \
  X(kRight, SDLK_RIGHT, "ArrowRight", false)              \
  X(kRight, SDLK_KP_6, "Numpad6", true)                   \
  X(kHome, SDLK_HOME, "Home", false)                      \
  X(kHome, SDLK_KP_7, "Numpad7", true)                    \
  X(kEnd, SDLK_END, "End", false)                         \
  X(kEnd, SDLK_KP_1, "Numpad1", true)                     \
  X(kPageUp, SDLK_PAGEUP, "PageUp", false)               \
  X(kPageUp, SDLK_KP_9, "Numpad9", true)                 \
  X(kPageDown, SDLK_PAGEDOWN, "PageDown", false)         \
  X(kPageDown, SDLK_KP_3, "Numpad3", true)               \
  X(kInsert, SDLK_INSERT, "Insert", false)                \
  X(kInsert, SDLK_KP_0, "Numpad0", true)                  \
  X(kDel, SDLK_DELETE, "Delete", false)                   \
  X(kDel, SDLK_KP_PERIOD, "NumpadDecimal", true)          \
  X(kBackspace, SDLK_BACKSPACE, "Backspace", false)       \
  X(kTab, SDLK_TAB, "Tab", false)                         \
  X(kEnter, SDLK_RETURN, "Enter", false)                  \
  X(kEnter, SDLK_KP_ENTER, "NumpadEnter", false)          \
  X(kEnter, SDLK_RETURN2, nullptr, false)                 \
  X(kEscape, SDLK_ESCAPE, "Escape", false)                \
  X(kF1, SDLK_HELP, "Help", false)                        \
  X(kF1, SDLK_F1, "F1", false)                            \
  X(kF2, SDLK_F2, "F2", false)                            \
  X(kF3, SDLK_F3, "F3", false)                            \
  X(kF4, SDLK_F4, "F4", false)                            \
  X(kF5, SDLK_F5, "F5", false)                            \
  X(kF6, SDLK_F6, "F6", false)                            \
  X(kF7, SDLK_F7, "F7", false)                            \
  X(kF8, SDLK_F8, "F8", false)                            \
  X(kF9, SDLK_F9, "F9", false)                            \
  X(kF10, SDLK_F10, "F10", false)                         \
  X(kF11, SDLK_F11, "F11", false)                         \
  X(kF12, SDLK_F12, "F12", false)
