#!/usr/bin/env bash
# CPU time a key costs the terminal front end in tmux: the main menu's bar
# moved down and up, one key at a time (the next key is sent once tmux
# shows what the last one did), the program's CPU time read from
# /proc/PID/schedstat (nanoseconds) before and after; the CPU the menu uses
# while it waits (its blink) over as long a time is taken off. Programs are
# run side by side in paired rounds, the first of a round moving along.
# Run by hand; figures go into docs/BENCHMARKS.md.
#
#   bench/tty_keys.sh [-r ROUNDS] [-k KEYS] [-c CPU] [-g GRAPHICS] PROGRAM...
#
# PROGRAM: rukosa98p binaries to compare (LABEL=PATH names one). ROUNDS
# (default 5) rounds of KEYS (default 200) keys each; the tmux server and the
# program pinned to CPU (default 2) with taskset; GRAPHICS (default braille)
# is given as --graphics. Prints the load average before and after.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

rounds=5
keys=200
cpu=2
graphics=braille
programs=()
while [ $# -gt 0 ]; do
  case "$1" in
    -r) rounds=$2; shift 2 ;;
    -k) keys=$2; shift 2 ;;
    -c) cpu=$2; shift 2 ;;
    -g) graphics=$2; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) programs+=("$1"); shift ;;
  esac
done
[ ${#programs[@]} -gt 0 ] || { echo "tty_keys.sh: name a program" >&2; exit 2; }

socket=rukosa-keys-$$
tmp=$(mktemp -d "${TMPDIR:-/tmp}/rukosa-keys.XXXXXX")
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
cp "$top/examples/TELFEE.TEL" "$top/examples/rukosa.cfg" "$tmp/"

cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
screen() { tmux -L "$socket" capture-pane -e -p -t keys; }
# Waits until the pane differs from $1 (what it showed before the key).
wait_change() {
  local before=$1 i
  for ((i = 0; i < 20000; ++i)); do
    local now
    now=$(screen) || break
    [ "$now" != "$before" ] && return 0
  done
  echo "tty_keys.sh: the screen did not change" >&2
  return 1
}

# one_round PATH: prints "key_ns idle_ns_per_s"
one_round() {
  local prog
  prog=$(realpath "$1")
  tmux -L "$socket" kill-server 2>/dev/null || true
  taskset -c "$cpu" tmux -L "$socket" new-session -d -s keys -x 80 -y 25 \
    "cd '$tmp' && exec env TERM=xterm-256color LANG=C.UTF-8 '$prog' --display=tty --graphics=$graphics --date=1996-03-20 3"
  local pid
  pid=$(tmux -L "$socket" list-panes -t keys -F '#{pane_pid}')
  # The menu is up when its last line shows.
  local i
  for ((i = 0; i < 20000; ++i)); do
    screen | grep -q 'ESC' && break
    tmux -L "$socket" has-session -t keys 2>/dev/null || { echo "tty_keys.sh: $prog did not start" >&2; exit 1; }
  done
  sleep 0.5
  local shown a b t0 t1 key
  shown=$(screen)
  a=$(cpu_ns "$pid")
  t0=$(date +%s%N)
  for ((i = 0; i < keys; ++i)); do
    if ((i % 2 == 0)); then key=Down; else key=Up; fi
    tmux -L "$socket" send-keys -t keys "$key"
    wait_change "$shown"
    shown=$(screen)
  done
  b=$(cpu_ns "$pid")
  t1=$(date +%s%N)
  # The CPU it uses while it waits, over a second.
  local c d
  c=$(cpu_ns "$pid")
  sleep 1
  d=$(cpu_ns "$pid")
  tmux -L "$socket" kill-server 2>/dev/null || true
  awk -v used=$((b - a)) -v span=$((t1 - t0)) -v idle=$((d - c)) -v n="$keys" \
    'BEGIN { printf "%.0f %.0f\n", (used - idle * span / 1e9) / n, idle }'
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds of $keys keys, pinned to CPU $cpu, --graphics=$graphics"
declare -A results
n=${#programs[@]}
for ((r = 0; r < rounds; ++r)); do
  for ((j = 0; j < n; ++j)); do
    item=${programs[$(((r + j) % n))]}
    label=${item%%=*}
    path=${item#*=}
    [ "$label" = "$item" ] && label=$item
    out=$(one_round "$path")
    results[$label]+="${out%% *} "
    echo "round $((r + 1)) $label: $((${out%% *} / 1000)) us of CPU a key (waiting: ${out##* } ns of CPU a second)"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
for item in "${programs[@]}"; do
  label=${item%%=*}
  [ "$label" = "$item" ] && label=$item
  echo "${results[$label]}" | tr ' ' '\n' | grep . | sort -n |
    awk -v l="$label" '{ v[NR] = $1 } END { printf "%s: CPU a key median %.3f ms, min %.3f, max %.3f (%d rounds)\n", l, v[int((NR + 1) / 2)] / 1e6, v[1] / 1e6, v[NR] / 1e6, NR }'
done
