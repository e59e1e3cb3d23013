#!/usr/bin/env bash
# Long fuzz runs of the harnesses in tests/fuzz (libFuzzer under clang, ASan
# and UBSan in every object). The builds are CMake configurations of the
# tree (tests/fuzz/fuzz.cmake); this script configures, builds and runs them.
#   tools/fuzz.sh build                  configure and build every harness
#                                        into $FUZZ_BUILD (-DRUKOSA_FUZZ=ON)
#   tools/fuzz.sh run NAME [SECONDS]     one harness, 1800 s unless told
#   tools/fuzz.sh all [SECONDS]          every harness at once, one core each
#   tools/fuzz.sh list                   the harness names
#   tools/fuzz.sh coverage               line coverage of the code under test
#                                        by each run's corpus (llvm-cov), from
#                                        $FUZZ_COVERAGE_BUILD (-DRUKOSA_FUZZ_COVERAGE=ON)
# A run's corpus grows in $FUZZ_WORK/NAME/corpus (seeded from
# tests/fuzz/corpus/NAME), its findings go to $FUZZ_WORK/NAME/ and its log
# to $FUZZ_WORK/NAME/log.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=${FUZZ_BUILD:-$top/build-fuzz}
cov=${FUZZ_COVERAGE_BUILD:-$top/build-fuzz-coverage}
work=${FUZZ_WORK:-$build/runs}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 4)}

# configure_and_build DIR OPTION: the harnesses of a clang build with OPTION on.
configure_and_build() {
  CC=${FUZZ_CC:-clang} CXX=${FUZZ_CXX:-clang++} \
    cmake -S "$top" -B "$1" -D"$2"=ON -DRUKOSA_WERROR=ON > /dev/null
  cmake --build "$1" --target rukosa_fuzzers -j "$jobs"
}

# The harness names, as the configuration lists them.
harnesses() {
  [ -f "$build/fuzz_harnesses.txt" ] || configure_and_build "$build" RUKOSA_FUZZ > /dev/null
  cat "$build/fuzz_harnesses.txt"
}

do_build() {
  configure_and_build "$build" RUKOSA_FUZZ
  echo "built: $(harnesses | tr '\n' ' ')in $build" >&2
}

# Coverage: each harness's replay driver over its corpus (the run's when there
# is one, else the seeds), reported for the files it is meant to reach.
coverage() {
  configure_and_build "$cov" RUKOSA_FUZZ_COVERAGE
  declare -A targets=(
    [call_log]="program/app/aggregation.cpp program/app/call_log.h program/app/decimal.h pc98/libc.cpp"
    [summary_import]="program/app/summary_file.cpp program/app/decimal.h"
    [config_word]="program/app/summary_file.cpp"
    [console]="pc98/console.cpp"
    [window_print]="program/textui/window.cpp program/textui/cells.cpp"
    [large_text]="program/bigtext/large_text.cpp program/bigtext/enlarge.cpp program/bigtext/glyph.cpp"
    [edit_line]="program/textui/line_entry.cpp program/textui/keyboard.cpp"
  )
  for h in $(cat "$cov/fuzz_harnesses.txt"); do
    local corpus=$work/$h/corpus
    [ -d "$corpus" ] || corpus=$top/tests/fuzz/corpus/$h
    rm -f "$cov/$h.profraw"
    (cd "$cov" && LLVM_PROFILE_FILE="$cov/$h.profraw" "./fuzz_$h" "$corpus" > /dev/null)
    llvm-profdata merge -sparse "$cov/$h.profraw" -o "$cov/$h.profdata"
    # The program's files are compiled from their copies with rewritten
    # literals (tools/generators.cmake), the machine's as they stand.
    local files=()
    for t in ${targets[$h]:-}; do
      if [ -e "$cov/cp932/$t" ]; then files+=("$cov/cp932/$t"); else files+=("$top/$t"); fi
    done
    echo "== $h ($(ls "$corpus" | wc -l) inputs)"
    llvm-cov report "$cov/fuzz_$h" -instr-profile="$cov/$h.profdata" "${files[@]}" |
      sed -e "s|$cov/cp932/||" -e "s|$top/||" -e "s|${cov#"$top"/}/cp932/||"
  done
}

run_one() {  # run_one NAME SECONDS
  local name=$1 seconds=$2
  local dir=$work/$name
  [ -x "$build/fuzz_$name" ] || { echo "no harness $name in $build (tools/fuzz.sh build; tools/fuzz.sh list)" >&2; return 2; }
  mkdir -p "$dir/corpus"
  cp -n "$top/tests/fuzz/corpus/$name"/* "$dir/corpus/" 2>/dev/null || true
  (cd "$dir" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz_$name" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" > "$dir/log" 2>&1)
}

cmd=${1:-}
case "$cmd" in
  build) do_build ;;
  list) harnesses ;;
  coverage) coverage ;;
  run)
    [ $# -ge 2 ] || { echo "usage: tools/fuzz.sh run NAME [SECONDS]" >&2; exit 2; }
    status=0
    run_one "$2" "${3:-1800}" || status=$?
    [ -f "$work/$2/log" ] && tail -n 15 "$work/$2/log"
    exit $status
    ;;
  all)
    seconds=${2:-1800}
    pids=()
    for h in $(harnesses); do
      run_one "$h" "$seconds" &
      pids+=($!)
    done
    status=0
    for p in "${pids[@]}"; do wait "$p" || status=1; done
    for h in $(harnesses); do
      echo "== $h"
      grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units|cov:|ERROR|fuzz check failed" \
        "$work/$h/log" | tail -n 4
    done
    exit $status
    ;;
  *)
    echo "usage: tools/fuzz.sh build|list|coverage|run NAME [SECONDS]|all [SECONDS]" >&2
    exit 2
    ;;
esac
