#!/usr/bin/env bash
# Makes the guide's screenshots (docs/screenshots/) with the headless front
# end: edition P on the sample log, March 1996, with a fixed clock so that the
# colours and the day count are the same every time.
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
out=${2:-$top/docs/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d /tmp/rukosa-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$top/examples/TELFEE.TEL" "$top/examples/rukosa.cfg" "$work/"

shoot() {  # shoot PROGRAM KEYS...: one run from the main menu
  local prog=$1; shift
  (cd "$work" && "$build/$prog" --display=headless --date=1996-03-20T21:30:00 --keys="$*" 3 >/dev/null)
}
# Shots are named within the run's own directory (the key script is split at
# blanks, which the tree's path may hold), then moved to OUT_DIR.
s() { printf 'snap:shots/%s.png' "$1"; }
mkdir "$work/shots"

shoot rukosa98p "$(s main-menu) ESC"
shoot rukosa98p "1 RET $(s summary) SPACE ESC"
shoot rukosa98p "2 RET $(s daily-fees) SPACE ESC"
shoot rukosa98p "3 RET $(s daily-charges) SPACE ESC"
shoot rukosa98p "4 RET $(s fee-graph-scale) 2 $(s fee-graph-this-month) SPACE $(s fee-graph) SPACE ESC"
shoot rukosa98p "5 RET 5 SPACE $(s charge-graph) SPACE ESC"
# After a month change the program ends with status 1 when its menu ends.
shoot rukosa98p "9 RET $(s month-change) 2 RET $(s main-menu-february) ESC" || [ $? -eq 1 ]
shoot rukosa98 "$(s main-menu-s) ESC"
mv "$work"/shots/*.png "$out/"
ls "$out"
