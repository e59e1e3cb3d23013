// Looking terminal descriptions up with setupterm, which, unlike a failed
// newterm, leaves nothing behind when the description is not there.
#include "host/tty/terminal_description.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

#include "host/tty/curses_calls.h"

namespace host {
namespace {

// Whether the description name (nullptr: TERM's) is installed.
bool description_exists(const char* name) {
  int error = 0;
  if (setupterm(name, STDOUT_FILENO, &error) != OK) return false;
  del_curterm(set_curterm(nullptr));
  return true;
}

}  // namespace

// These terminals are all xterm-like for what the screen uses (cursor
// placing, the alternate screen, 8 or 16 colours), and keys are read in
// every form anyway.
std::vector<const char*> fallback_terms(std::string_view term) {
  auto starts = [&](std::string_view p) { return term.substr(0, p.size()) == p; };
  if (starts("tmux") || starts("screen")) return {"tmux-256color", "screen-256color", "screen"};
  if (starts("rxvt") || starts("urxvt")) return {"rxvt-unicode-256color", "rxvt-unicode", "rxvt"};
  if (starts("linux")) return {"linux"};
  static constexpr std::string_view kXtermLike[] = {
      "xterm", "kitty", "alacritty", "foot", "wezterm", "ghostty", "contour", "st", "stterm",
      "mlterm", "vte", "gnome", "konsole", "xfce", "putty", "mintty", "ms-terminal", "iterm",
      "terminator", "termite", "terminology", "hterm", "vscode", "rio", "tabby", "warp"};
  for (std::string_view family : kXtermLike)
    if (starts(family)) return {"xterm-256color", "xterm"};
  return {};
}

std::optional<std::string> terminal_description() {
  if (description_exists(nullptr)) return std::string();
  const char* term = std::getenv("TERM");
  for (const char* like : fallback_terms(term != nullptr ? term : ""))
    if (description_exists(like)) return std::string(like);
  return std::nullopt;
}

}  // namespace host
