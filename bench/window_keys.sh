#!/usr/bin/env bash
# CPU time and peak memory a key in the window front end under Xvfb: the
# soak's cycle (menu, summary, both lists, both graphs) typed from a key
# file, so that every key is one wait and one redraw, run with 1 and with
# 1 + N cycles side by side in paired rounds (bench_measure: wait4's CPU time
# and max RSS); the CPU a key is the difference over the keys between them,
# so the start falls out. With the renderer the window chooses (on X11 SDL's
# software renderer, drawing into the window's shared image) and with SDL's
# OpenGL renderer (SDL_RENDER_DRIVER=opengl; under Xvfb Mesa's llvmpipe). Run by hand; figures go into
# docs/BENCHMARKS.md.
#
#   bench/window_keys.sh [-n ROUNDS] [-c CYCLES] [--scale S] [BUILD_DIR]
#
# ROUNDS defaults to 5, CYCLES to 20 (19 keys each), S to 2. BUILD_DIR
# (default build-bench) must hold rukosa98p and bench/bench_measure.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=5
cycles=20
scale=2
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    -n) rounds=$2; shift 2 ;;
    -c) cycles=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
build=${build:-$top/build-bench}
build=$(cd "$build" && pwd)
prog=$build/rukosa98p
measure=$build/bench/bench_measure
for f in "$prog" "$measure"; do
  [ -x "$f" ] || { echo "window_keys.sh: $f is missing; build it first" >&2; exit 2; }
done
command -v Xvfb > /dev/null || { echo "window_keys.sh: Xvfb is not installed" >&2; exit 2; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/rukosa-window-keys.XXXXXX")
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
cycle_script="1 RET SPACE 2 RET SPACE 3 RET SPACE 4 RET 2 SPACE SPACE 5 RET 3 SPACE SPACE"
keys_per_cycle=19
key_file() {  # key_file N FILE: N cycles, then ESC
  local i
  : > "$2"
  for (( i = 0; i < $1; ++i )); do echo "$cycle_script"; done >> "$2"
  echo ESC >> "$2"
}
mkdir -p "$tmp/run"
cp "$top/examples/TELFEE.TEL" "$top/examples/rukosa.cfg" "$tmp/run/"
key_file 1 "$tmp/k1"
key_file $(( cycles + 1 )) "$tmp/kn"

display=:$(( 150 + $$ % 100 ))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

echo "window keys under Xvfb: $(date -u +%Y-%m-%dT%H:%M:%SZ), load $(cut -d' ' -f1-3 /proc/loadavg), scale $scale, $rounds rounds, $cycles cycles of $keys_per_cycle keys"
for renderer in "" opengl; do
  out=$(cd "$tmp/run" && env DISPLAY="$display" SDL_VIDEODRIVER=x11 ${renderer:+SDL_RENDER_DRIVER=$renderer} \
    "$measure" -n "$rounds" \
    -l one -- "$prog" --display=window --scale="$scale" --date=1996-03-15 --keys-file=../k1 3 ';' \
    -l many -- "$prog" --display=window --scale="$scale" --date=1996-03-15 --keys-file=../kn 3)
  label=${renderer:-the window\'s choice}
  echo "renderer: $label"
  echo "$out"
  awk -v keys=$(( cycles * keys_per_cycle )) '{ cpu[$1] = $4; rss[$1] = $5 } END {
    printf "  %.2f ms of CPU a key (best CPU), max RSS %d KB (one cycle %d KB)\n",
      (cpu["many"] - cpu["one"]) / keys, rss["many"], rss["one"] }' <<< "$out"
done
