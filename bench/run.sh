#!/usr/bin/env bash
# Whole-process benchmarks of edition P against the floor (bench/floor.cpp,
# the same two passes over the log and nothing else, over a mapping of the
# whole log and through a 128 KiB read window as a program of flat memory
# reads it), cat and mawk, side by
# side in paired runs, on logs of 1,000, 1,000,000 and 10,000,000 records,
# and on the two larger ones with their months in blocks (the same records,
# every January first, then every February, and so on: the two months read
# are two stretches, the rest of the log is skipped); peak memory at each; start to the menu and out on the sample log
# against cat of it, --version against /bin/true; CPU time while the menu
# waits for a key in each front end. Run by hand; figures go into
# docs/BENCHMARKS.md.
#
#   bench/run.sh [-n RUNS] [-N LARGE_RUNS] [--quick] [BUILD_DIR]
#
# BUILD_DIR (default build-bench) must hold rukosa98p, gen_calllog,
# bench/bench_measure and bench/bench_floor (cmake --build BUILD_DIR --target
# rukosa98p gen_calllog bench_measure bench_floor). RUNS (default 11) rounds
# for every size but the largest, LARGE_RUNS (default 5) for 10,000,000
# records. --quick: 3 rounds, 1,000 and 100,000 records (and the latter in
# blocks), no front-end waits (a smoke run of a few seconds). Logs (up to
# 1.1 GB at once) are written to a temporary directory that is removed at
# the end.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

runs=11
large_runs=5
sizes=(1000 1000000 10000000 1000000b 10000000b)
quick=0
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs=$2; shift 2 ;;
    -N) large_runs=$2; shift 2 ;;
    --quick) quick=1; runs=3; large_runs=3; sizes=(1000 100000 100000b); shift ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
build=${build:-$top/build-bench}
build=$(cd "$build" && pwd)
prog=$build/rukosa98p
gen=$build/gen_calllog
measure=$build/bench/bench_measure
floor=$build/bench/bench_floor
for f in "$prog" "$gen" "$measure" "$floor"; do
  [ -x "$f" ] || { echo "run.sh: $f is missing; build it first" >&2; exit 2; }
done
awk_bin=$(command -v mawk || command -v awk)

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

# What a user would write instead: the same columns summed for the month and
# the month before (fees, minutes rounded up, charged minutes at 20 yen,
# logins, early logins). It does not stop at a zero fee; the generated logs
# have none.
awk_sum='{ mo = substr($0, 6, 2) + 0; if (mo != m && mo != p) next; k = (mo == m);
  fee[k] += substr($0, 31, 4); t = 60 * substr($0, 21, 2) + substr($0, 24, 2) + 1;
  c = (t != 1 && substr($0, 27, 2) + 0 < 38) ? t - 1 : t;
  mins[k] += t; chg[k] += 20 * c; n[k]++; h = substr($0, 12, 2) + 0; if (h >= 3 && h <= 11) e[k]++ }
  END { print fee[1], mins[1], chg[1], n[1], e[1]; print fee[0], mins[0], chg[0], n[0], e[0] }'

# The program's totals from its summary file: the month's five, then the
# month before's, one line each, as the floor and awk print them.
summary_totals() {
  tr -d '\r' < "$1/rukosa.dat" |
    awk 'NR > 1 && NR <= 11 { printf "%s%s", $1, (NR == 6 || NR == 11 ? "\n" : " ") }'
}

echo "RUKOSA98 edition P benchmarks: $(date -u +%Y-%m-%dT%H:%M:%SZ), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "paired runs: every command once a round, in turn; best and median wall ms, best CPU ms, max RSS KB;"
echo "'x prog' is the median over the rounds of the command's time over the program's in the same round"
echo "awk: $awk_bin"
echo

# Each case: a log of its own, read once so that every contender finds it in
# the page cache, then the five side by side. A case "Nb" is the log of N
# records with its months in blocks.
declare -A prog_best prog_median prog_rss prog_cpu floor_cpu ratio_floor ratio_flat ratio_cat ratio_awk
fmt='%-10s %10s %10s %10s %12s %6s %9s\n'
for n in "${sizes[@]}"; do
  records=${n%b}
  dir=$tmp/log-$n
  mkdir -p "$dir"
  "$gen" --calls=2-6 --records="$records" -o "$dir/TELFEE.TEL"
  kind="records"
  if [ "$n" != "$records" ]; then
    # The same records in blocks of one month number each, in order.
    (cd "$dir" && "$awk_bin" '{ print > ("month-" substr($0, 6, 2)) }' TELFEE.TEL &&
      cat month-01 month-02 month-03 month-04 month-05 month-06 month-07 month-08 month-09 \
        month-10 month-11 month-12 > TELFEE.TEL && rm -f month-*)
    kind="records, months in blocks"
  fi
  cp "$top/examples/rukosa.cfg" "$dir/"
  cat "$dir/TELFEE.TEL" > /dev/null
  r=$runs
  [ "$records" -ge 10000000 ] && r=$large_runs
  echo "$records $kind ($(stat -c %s "$dir/TELFEE.TEL") bytes), $r rounds:"
  out=$(cd "$dir" && "$measure" -n "$r" \
    -l program -- "$prog" "${args[@]}" ';' \
    -l floor -- "$floor" $month TELFEE.TEL ';' \
    -l flat-floor -- "$floor" --window $month TELFEE.TEL ';' \
    -l cat -- cat TELFEE.TEL ';' \
    -l awk -- "$awk_bin" -v m=$month -v p=$prev "$awk_sum" TELFEE.TEL)
  printf "$fmt" "" "best" "median" "cpu" "max RSS" status "x prog"
  while read -r line; do
    # shellcheck disable=SC2086
    printf "$fmt" $line
  done <<< "$out"
  read -r _ pb pm pc pr _ _ < <(grep '^program ' <<< "$out")
  prog_best[$n]=$pb; prog_median[$n]=$pm; prog_rss[$n]=$pr; prog_cpu[$n]=$pc
  floor_cpu[$n]=$(awk '/^floor /{ print $4 }' <<< "$out")
  ratio_floor[$n]=$(awk '/^floor /{ print $7 }' <<< "$out")
  ratio_flat[$n]=$(awk '/^flat-floor /{ print $7 }' <<< "$out")
  ratio_cat[$n]=$(awk '/^cat /{ print $7 }' <<< "$out")
  ratio_awk[$n]=$(awk '/^awk /{ print $7 }' <<< "$out")
  # Everyone summed the same thing.
  mine=$(summary_totals "$dir")
  low=$(cd "$dir" && "$floor" $month TELFEE.TEL)
  flat=$(cd "$dir" && "$floor" --window $month TELFEE.TEL)
  theirs=$(cd "$dir" && "$awk_bin" -v m=$month -v p=$prev "$awk_sum" TELFEE.TEL)
  if [ "$mine" = "$low" ] && [ "$mine" = "$flat" ] && [ "$mine" = "$theirs" ]; then
    echo "totals: the program's, both floors' and awk's agree"
  else
    echo "totals DIFFER: program [$(tr '\n' ' ' <<< "$mine")] floor [$(tr '\n' ' ' <<< "$low")] flat floor [$(tr '\n' ' ' <<< "$flat")] awk [$(tr '\n' ' ' <<< "$theirs")]"
  fi
  echo
  rm -f "$dir/TELFEE.TEL"
done

echo "against the goals (medians of the paired ratios):"
small=${sizes[0]}
for n in "${sizes[@]}"; do
  awk -v n="${n%b}" -v label="$n" -v f="${ratio_floor[$n]}" -v ff="${ratio_flat[$n]}" -v c="${ratio_cat[$n]}" -v a="${ratio_awk[$n]}" \
      -v b="${prog_best[$n]}" -v m="${prog_median[$n]}" -v r="${prog_rss[$n]}" \
      -v pc="${prog_cpu[$n]}" -v fc="${floor_cpu[$n]}" \
      -v sb="${prog_best[$small]}" -v sr="${prog_rss[$small]}" -v s="$small" 'BEGIN {
    per = (n > s) ? sprintf(", %.1f ns a record beyond the %d-record run", (b - sb) * 1e6 / (n - s), s) : "";
    if (label != n) printf "%9d records in blocks: ", n; else printf "%9d records: ", n;
    printf "program/floor %.2f (best CPU %.2f), program/flat floor %.2f, program/cat %.2f, awk/program %.1f; %.1f ns a record (best)%s; max RSS %d KB (%+d KB against %d records)\n",
      1 / f, pc / fc, 1 / ff, 1 / c, a, b * 1e6 / n, per, r, r - sr, s }'
done
echo "goals: program/floor at most 1.0 at 1,000,000 and 10,000,000 records, at most 1.2 with the months in blocks;"
echo "  awk/program at least 12 at 10,000,000; max RSS at most 4 MB (4,096 KB) at 10,000,000, and no more than at 1,000"
echo

# Start to the menu and out on the sample log against cat of it, and the
# process start alone against /bin/true.
mkdir -p "$tmp/sample"
cp "$top/examples/TELFEE.TEL" "$top/examples/rukosa.cfg" "$tmp/sample/"
echo "the sample log ($(stat -c %s "$tmp/sample/TELFEE.TEL") bytes), $runs rounds:"
# Two pairs, each in rounds of its own: the ratio is taken within a pair.
out=$(cd "$tmp/sample" && "$measure" -n "$runs" \
  -l sample -- "$prog" "${args[@]}" ';' -l cat -- cat TELFEE.TEL)
out2=$(cd "$tmp/sample" && "$measure" -n "$runs" \
  -l version -- "$prog" --version ';' -l true -- /bin/true)
printf "$fmt" "" "best" "median" "cpu" "max RSS" status "x first"
while read -r line; do
  # shellcheck disable=SC2086
  printf "$fmt" $line
done <<< "$out"$'\n'"$out2"
awk '{ best[$1] = $2; ratio[$1] = $7 } END {
  printf "start to the menu and out / cat of the sample log: %.2f (median of pairs), %.2f best (goal: at most 2)\n", 1 / ratio["cat"], best["sample"] / best["cat"];
  printf "--version / /bin/true: %.2f (median of pairs), %.2f best (goal: at most 2)\n", 1 / ratio["true"], best["version"] / best["true"] }' <<< "$out"$'\n'"$out2"
if command -v ldd > /dev/null; then
  echo "shared libraries the program loads at start: $(ldd "$prog" | wc -l) (ncursesw only when the terminal front end starts, SDL2 when the window does)"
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
