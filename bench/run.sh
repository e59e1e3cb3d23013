#!/usr/bin/env bash
# Whole-process benchmarks of edition P: the 1,000,000-record log against cat
# and awk side by side, peak memory at 1,000 and 1,000,000 records, start to
# the menu and out on the sample log, the process start alone (--version), and
# CPU time while the menu waits for a key in each front end. Run by hand;
# figures go into docs/BENCHMARKS.md.
#
#   bench/run.sh [-n RUNS] [--quick] [BUILD_DIR]
#
# BUILD_DIR (default build-bench) must hold rukosa98p, gen_calllog and
# bench/bench_measure (cmake --build BUILD_DIR --target rukosa98p gen_calllog
# bench_measure). --quick: 3 runs, 100,000 records, no front-end waits (a
# smoke run of a few seconds). Logs are written to a temporary directory that
# is removed at the end.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

runs=15
records=1000000
quick=0
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs=$2; shift 2 ;;
    --quick) quick=1; runs=3; records=100000; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
build=${build:-$top/build-bench}
build=$(cd "$build" && pwd)
prog=$build/rukosa98p
gen=$build/gen_calllog
measure=$build/bench/bench_measure
for f in "$prog" "$gen" "$measure"; do
  [ -x "$f" ] || { echo "run.sh: $f is missing; build it first" >&2; exit 2; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/rukosa-bench.XXXXXX")
cleanup() {
  tmux kill-session -t "rukosa-bench-$$" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

month=3
prev=2
date=1996-03-15
args=(--display=headless --date=$date --keys=ESC $month)

# One directory a log: the log, and the configuration that puts the summary
# file beside it.
make_dir() {  # make_dir NAME RECORDS
  mkdir -p "$tmp/$1"
  "$gen" --records="$2" -o "$tmp/$1/TELFEE.TEL"
  cp "$top/examples/rukosa.cfg" "$tmp/$1/"
}
make_dir small 1000
make_dir large "$records"
mkdir -p "$tmp/sample"
cp "$top/examples/TELFEE.TEL" "$top/examples/rukosa.cfg" "$tmp/sample/"

large=$tmp/large/TELFEE.TEL
size=$(stat -c %s "$large")
cat "$large" > /dev/null  # in the page cache, for every contender alike

# What a user would write instead: the same columns summed for the month and
# the month before (fees, minutes rounded up, charged minutes at 20 yen,
# logins, early logins).
awk_sum='{ mo = substr($0, 6, 2) + 0; if (mo != m && mo != p) next; k = (mo == m);
  fee[k] += substr($0, 31, 4); t = 60 * substr($0, 21, 2) + substr($0, 24, 2) + 1;
  c = (t != 1 && substr($0, 27, 2) + 0 < 38) ? t - 1 : t;
  mins[k] += t; chg[k] += 20 * c; n[k]++; h = substr($0, 12, 2) + 0; if (h >= 3 && h <= 11) e[k]++ }
  END { print fee[1], mins[1], chg[1], n[1], e[1]; print fee[0], mins[0], chg[0], n[0], e[0] }'

# label best_ms median_ms cpu_ms max_rss_kb status
m() { (cd "$1" && shift && "$measure" -n "$runs" "$@"); }

echo "RUKOSA98 edition P benchmarks: $(date -u +%Y-%m-%dT%H:%M:%SZ), $(nproc) CPUs, $runs runs each (best and median wall time)"
echo "log: $records records, $size bytes; month $month"
echo

prog_line=$(m "$tmp/large" -l program -- "$prog" "${args[@]}")
cat_line=$(m "$tmp/large" -l cat -- cat TELFEE.TEL)
awk_line=$(m "$tmp/large" -l awk -- awk -v m=$month -v p=$prev "$awk_sum" TELFEE.TEL)
small_line=$(m "$tmp/small" -l program-1000 -- "$prog" "${args[@]}")
sample_line=$(m "$tmp/sample" -l sample-log -- "$prog" "${args[@]}")
# The process start and dynamic loading alone.
version_line=$(m "$tmp/sample" -l version-only -- "$prog" --version)

# The program's totals (its summary file) against awk's, so that both sum the
# same thing.
(cd "$tmp/large" && awk -v m=$month -v p=$prev "$awk_sum" TELFEE.TEL) > "$tmp/awk.txt"
summary=$(tr -d '\r' < "$tmp/large/rukosa.dat" | awk 'NR > 1 { printf "%s%s", $1, (NR == 6 ? "\n" : (NR == 11 ? "\n" : " ")) }')
if [ "$summary" = "$(cat "$tmp/awk.txt")" ]; then agree="the program's totals and awk's agree"
else agree="the program's totals and awk's DIFFER: program [$summary] awk [$(tr '\n' ' ' < "$tmp/awk.txt")]"; fi

printf '%-14s %10s %10s %10s %12s %6s\n' "" "best ms" "median ms" "cpu ms" "max RSS KB" status
for line in "$prog_line" "$cat_line" "$awk_line" "$small_line" "$sample_line" "$version_line"; do
  # shellcheck disable=SC2086
  printf '%-14s %10s %10s %10s %12s %6s\n' $line
done
echo
awk -v p="$prog_line" -v c="$cat_line" -v a="$awk_line" -v s="$small_line" 'BEGIN {
  split(p, P, " "); split(c, C, " "); split(a, A, " "); split(s, S, " ");
  printf "program / cat:    %.2fx best, %.2fx median   (goal: at most 2x)\n", P[2] / C[2], P[3] / C[3];
  printf "awk / program:    %.1fx best, %.1fx median   (goal: at least 20x)\n", A[2] / P[2], A[3] / P[3];
  printf "max RSS:          %d KB at 1,000 records, %d KB at the large log (goal: the same)\n", S[5], P[5];
  printf "program minus its start at 1,000 records: %.2f ms best (the reading of the large log)\n", P[2] - S[2];
}'
echo "$agree"
if command -v ldd > /dev/null; then
  echo "shared libraries the program loads at start: $(ldd "$prog" | wc -l) (SDL2 only when the window front end starts)"
fi

[ "$quick" -eq 1 ] && exit 0

# CPU time while the main menu waits for a key: utime + stime from
# /proc/PID/stat before and after a few seconds of waiting.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
idle_cpu() {  # idle_cpu LABEL PID
  sleep 2  # past the start-up, into the menu
  if ! kill -0 "$2" 2>/dev/null; then echo "$1: the program is not running"; return; fi
  local a b state
  a=$(ticks "$2")
  sleep 5
  b=$(ticks "$2")
  state=$(awk '{ print $3 }' "/proc/$2/stat")
  echo "$1: $(( (b - a) * 1000 / hz )) ms of CPU in 5 s of waiting (state $state; $(( a * 1000 / hz )) ms of CPU before, starting up)"
}
echo
echo "CPU while waiting for a key:"
# headless: no key left means the run ends at once (status 125), never waits.
start=$(date +%s%N)
set +e
(cd "$tmp/sample" && "$prog" --display=headless --date=$date $month > /dev/null 2>&1)
status=$?
set -e
echo "headless: ends at once when no key is left (status $status after $(( ($(date +%s%N) - start) / 1000000 )) ms); it never waits"

if command -v tmux > /dev/null; then
  session=rukosa-bench-$$
  tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$tmp/sample' && exec env TERM=xterm-256color LANG=C.UTF-8 '$prog' --display=tty --date=$date $month"
  pid=$(tmux list-panes -t "$session" -F '#{pane_pid}')
  idle_cpu "tty (tmux)" "$pid"
  tmux kill-session -t "$session" 2>/dev/null || true
else
  echo "tty: tmux not installed"
fi

if command -v Xvfb > /dev/null; then
  display=:$(( 90 + $$ % 100 ))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  (cd "$tmp/sample" && DISPLAY=$display SDL_VIDEODRIVER=x11 exec "$prog" --display=window --date=$date $month > /dev/null 2>&1) &
  wpid=$!
  idle_cpu "window (Xvfb)" "$wpid"
  kill "$wpid" 2>/dev/null || true
  wait "$wpid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
else
  echo "window: Xvfb not installed"
fi
