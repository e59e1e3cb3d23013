#!/usr/bin/env bash
# The versions of the terminals (and their helpers) the README's table of
# terminals names, as this machine has them; one line each, "not installed"
# for those it lacks.   tools/terminal_versions.sh
set -u
show() {  # show NAME COMMAND...: the first line of the command's output that has a digit
  local name=$1; shift
  if ! command -v "$1" >/dev/null 2>&1; then
    printf '%-16s not installed\n' "$name"
    return
  fi
  printf '%-16s %s\n' "$name" "$("$@" 2>&1 | grep -m1 '[0-9]' | tr -s ' ')"
}
# Those that need a display to say theirs: the Debian package's version.
package() {  # package NAME PACKAGE
  local v
  v=$(dpkg-query -W -f='${Version}' "$2" 2>/dev/null) || v=""
  printf '%-16s %s\n' "$1" "${v:-not installed}"
}
show xterm xterm -version
show kitty kitty --version
show mlterm mlterm --version
package konsole konsole
show foot foot --version
show sway sway --version
show alacritty alacritty --version
show tmux tmux -V
package rxvt-unicode rxvt-unicode
package st stterm
package xfce4-terminal xfce4-terminal
