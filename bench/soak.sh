#!/usr/bin/env bash
# Soak: cycles of the main menu, the summary, both per-day lists and both
# graphs, as a person who leaves the program open would go round them, in
# each front end: headless (a key file), the terminal under tmux (every key
# typed with send-keys when the program waits for it) and the window under
# Xvfb (a key file, so that every key is one wait and one full redraw). At 1%,
# 10% and 100% of the cycles it reports the process's peak RSS (VmHWM), its
# open descriptors and its CPU time per key since the last report. Run by
# hand; figures go into docs/BENCHMARKS.md.
#
#   bench/soak.sh [--cycles N] [--only headless|tty|window] [BUILD_DIR]
#
# N defaults to 10,000 (reports at 100, 1,000 and 10,000). BUILD_DIR (default
# build-bench) must hold rukosa98p and bench/bench_measure. The terminal needs
# tmux, the window Xvfb.
# Progress is read from the run's transcript (--transcript), which grows by
# the same bytes every cycle.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

cycles=10000
only=""
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cycles) cycles=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
build=${build:-$top/build-bench}
build=$(cd "$build" && pwd)
prog=$build/rukosa98p
measure=$build/bench/bench_measure
for f in "$prog" "$measure"; do
  [ -x "$f" ] || { echo "soak.sh: $f is missing; build it first" >&2; exit 2; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/rukosa-soak.XXXXXX")
socket=rukosa-soak-$$
xvfb_pid=""
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

date=1996-03-15
month=3
# One cycle: the summary, the fee list, the charge list, the fee graph at
# scale 2 and the charge graph at scale 3 (a key for the month before, a key
# to leave each), back at the menu after each.
cycle_script="1 RET SPACE 2 RET SPACE 3 RET SPACE 4 RET 2 SPACE SPACE 5 RET 3 SPACE SPACE"
cycle_tmux=(1 Enter Space 2 Enter Space 3 Enter Space 4 Enter 2 Space Space 5 Enter 3 Space Space)
keys_per_cycle=${#cycle_tmux[@]}
[ "$cycles" -ge 100 ] || { echo "soak.sh: at least 100 cycles" >&2; exit 2; }
checkpoints=($(( cycles / 100 )) $(( cycles / 10 )) "$cycles")

mkdir -p "$tmp/run"
cp "$top/examples/TELFEE.TEL" "$top/examples/rukosa.cfg" "$tmp/run/"

key_file() {  # key_file N FILE: N cycles, then ESC
  local i
  : > "$2"
  for (( i = 0; i < $1; ++i )); do echo "$cycle_script"; done >> "$2"
  echo ESC >> "$2"
}

# The transcript's size after n cycles is base + n * per_cycle.
(cd "$tmp/run" && key_file 1 ../k1 && key_file 2 ../k2 &&
  "$prog" --display=headless --date=$date --keys-file=../k1 --transcript=../t1 $month > /dev/null &&
  "$prog" --display=headless --date=$date --keys-file=../k2 --transcript=../t2 $month > /dev/null)
per_cycle=$(( $(stat -c %s "$tmp/t2") - $(stat -c %s "$tmp/t1") ))
base=$(( $(stat -c %s "$tmp/t1") - per_cycle ))
transcript=$tmp/transcript.bin
cycles_done() {
  local size
  size=$(stat -c %s "$transcript" 2>/dev/null || echo 0)
  echo $(( size > base ? (size - base) / per_cycle : 0 ))
}

hz=$(getconf CLK_TCK)
# pid -> "peak_rss_kb rss_kb fds cpu_ms", from /proc without starting a process.
sample() {
  local pid=$1 k v rest hwm=0 rss=0
  while read -r k v rest; do
    case $k in VmHWM:) hwm=$v ;; VmRSS:) rss=$v ;; esac
  done < "/proc/$pid/status"
  local fds=("/proc/$pid/fd/"*)
  local st
  read -r -a st < "/proc/$pid/stat"
  echo "$hwm $rss ${#fds[@]} $(( (st[13] + st[14]) * 1000 / hz ))"
}

report_header() {
  printf '%-9s %8s %9s %12s %9s %5s %9s %15s\n' "" cycles keys "peak RSS KB" "RSS KB" fds "CPU ms" "CPU us/key"
}
last_cpu=0
last_keys=0
report() {  # report LABEL CYCLES SAMPLE...
  local label=$1 n=$2 hwm=$3 rss=$4 fds=$5 cpu=$6
  local keys=$(( n * keys_per_cycle ))
  local per_key="-"
  if [ "$keys" -gt "$last_keys" ]; then
    per_key=$(awk -v c=$(( cpu - last_cpu )) -v k=$(( keys - last_keys )) 'BEGIN { printf "%.0f", 1000 * c / k }')
  fi
  printf '%-9s %8d %9d %12d %9s %5d %9d %15s\n' "$label" "$n" "$keys" "$hwm" "$rss" "$fds" "$cpu" "$per_key"
  last_cpu=$cpu
  last_keys=$keys
}

# Follows a run that types its own keys: a report at each checkpoint, read as
# soon as the transcript shows it reached.
follow() {  # follow LABEL PID
  local label=$1 pid=$2 next=0 n s
  last_cpu=0
  last_keys=0
  while [ "$next" -lt ${#checkpoints[@]} ] && kill -0 "$pid" 2>/dev/null; do
    n=$(cycles_done)
    if [ "$n" -ge "${checkpoints[$next]}" ]; then
      s=$(sample "$pid" 2>/dev/null) || break
      # shellcheck disable=SC2086
      report "$label" "$n" $s
      next=$(( next + 1 ))
    fi
  done
  [ "$next" -eq ${#checkpoints[@]} ] || echo "$label: the run ended after $(cycles_done) cycles"
}

echo "RUKOSA98 soak: $(date -u +%Y-%m-%dT%H:%M:%SZ), $(nproc) CPUs, $cycles cycles of $keys_per_cycle keys"
report_header

# headless: one run a report (the run goes as fast as the processor lets
# it), peak RSS and CPU time from bench_measure (wait4), descriptors counted
# while it runs.
if [ -z "$only" ] || [ "$only" = headless ]; then
  last_cpu=0
  last_keys=0
  for n in "${checkpoints[@]}"; do
    key_file "$n" "$tmp/keys"
    (cd "$tmp/run" && exec "$measure" -n 1 -l headless -- "$prog" --display=headless --date=$date \
      --keys-file=../keys --transcript="$transcript" $month) > "$tmp/measured" &
    bm=$!
    child=""
    fds=0
    while kill -0 "$bm" 2>/dev/null; do
      if [ -z "$child" ]; then
        read -r child _ < "/proc/$bm/task/$bm/children" 2>/dev/null || true
        continue
      fi
      f=("/proc/$child/fd/"*)
      [ -e "${f[0]}" ] && [ ${#f[@]} -gt "$fds" ] && fds=${#f[@]}
    done
    wait "$bm" || true
    read -r _ _ _ cpu hwm status _ < "$tmp/measured"
    [ "$status" = 0 ] || echo "headless: $n cycles ended with status $status"
    [ "$(cycles_done)" -eq "$n" ] || echo "headless: the transcript shows $(cycles_done) cycles, not $n"
    report headless "$n" "$hwm" - "$fds" "${cpu%.*}"
  done
fi

if { [ -z "$only" ] || [ "$only" = tty ]; } && command -v tmux > /dev/null; then
  rm -f "$transcript"
  tmux -L "$socket" new-session -d -s soak -x 80 -y 25 \
    "cd '$tmp/run' && exec env TERM=xterm-256color LANG=C.UTF-8 '$prog' --display=tty --date=$date --transcript='$transcript' $month"
  pid=$(tmux -L "$socket" list-panes -t soak -F '#{pane_pid}')
  # Waiting for a key: asleep in read or poll on the terminal (not in a write).
  waiting() {
    local st sc
    read -r -a st < "/proc/$pid/stat"
    [ "${st[2]}" = S ] || return 1
    read -r sc _ < "/proc/$pid/syscall"
    case $sc in 0|7|23|270|271) return 0 ;; *) return 1 ;; esac
  }
  reads() {  # the read calls so far, into r
    local k v
    while read -r k v; do [ "$k" = syscr: ] && { r=$v; return; }; done < "/proc/$pid/io"
  }
  until waiting && tmux -L "$socket" capture-pane -p -t soak | grep -q "選んでください"; do sleep 0.05; done
  last_cpu=0
  last_keys=0
  next=0
  for (( c = 1; c <= cycles; ++c )); do
    for key in "${cycle_tmux[@]}"; do
      reads
      r0=$r
      tmux -L "$socket" send-keys -t soak "$key"
      # Taken (a read since) and waiting again.
      until reads; [ "$r" -gt "$r0" ] && waiting; do
        kill -0 "$pid" 2>/dev/null || { echo "tty: the program ended at cycle $c" >&2; exit 1; }
      done
    done
    if [ "$c" -eq "${checkpoints[$next]}" ]; then
      # shellcheck disable=SC2046
      report tty "$c" $(sample "$pid")
      next=$(( next + 1 ))
    fi
  done
  [ "$(cycles_done)" -eq "$cycles" ] || echo "tty: the transcript shows $(cycles_done) cycles, not $cycles"
  tmux -L "$socket" kill-server 2>/dev/null || true
fi

if { [ -z "$only" ] || [ "$only" = window ]; } && command -v Xvfb > /dev/null; then
  rm -f "$transcript"
  display=:$(( 150 + $$ % 100 ))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  key_file $(( cycles + 1 )) "$tmp/keys"
  (cd "$tmp/run" && DISPLAY=$display SDL_VIDEODRIVER=x11 exec "$prog" --display=window \
    --date=$date --keys-file=../keys --transcript="$transcript" $month > /dev/null 2>&1) &
  # One cycle more than is reported, so that the process is still there
  # for the last report.
  follow window $!
  wait "$!" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
fi
