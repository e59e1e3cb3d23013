#!/usr/bin/env bash
# Long fuzz runs of the harnesses in tests/fuzz: libFuzzer under clang, with
# AddressSanitizer and UndefinedBehaviorSanitizer in every object.
#   tools/fuzz.sh build                  build every harness into $FUZZ_BUILD
#   tools/fuzz.sh run NAME [SECONDS]     one harness, 1800 s unless told
#   tools/fuzz.sh all [SECONDS]          every harness at once, one core each
#   tools/fuzz.sh list                   the harness names
#   tools/fuzz.sh coverage               line coverage of the code under test
#                                        by each run's corpus (llvm-cov)
# Clang has no Shift-JIS execution character set, so the program's sources
# are first copied with their literals rewritten as octal escapes of their
# CP932 bytes (tools/cp932/cp932_literals, the step the CMake builds use for
# clang too): the string literals hold the same bytes as GCC's
# -fexec-charset=CP932 gives (and a trail byte 5Ch stays a byte, not a
# backslash). The machine (pc98/) is compiled as it stands.
# A run's corpus grows in $FUZZ_WORK/NAME/corpus (seeded from
# tests/fuzz/corpus/NAME), its findings go to $FUZZ_WORK/NAME/ and its log
# to $FUZZ_WORK/NAME/log.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=${FUZZ_BUILD:-$top/build-fuzz-lf}
work=${FUZZ_WORK:-$build/runs}
cxx=${FUZZ_CXX:-clang++}
san=(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
flags=(-std=c++20 -O1 -g -Wall -Wextra -I"$build/src" $(pkg-config --cflags libpng))
libs=($(pkg-config --libs libpng))
# The machine's build-time data (the character generator's ROM image, the
# CP932 tables) and the literal rewrite from a native build of the
# generators alone.
native=$build/native

harnesses() {
  for f in "$top"/tests/fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done
}

generate_data() {
  cmake -S "$top" -B "$native" -DRUKOSA_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=Release > /dev/null
  cmake --build "$native" --target rukosa_generated rukosa_tools -j "$(nproc 2>/dev/null || echo 4)" >&2
}

# The sources as clang is to see them, in $build/src with the tree's layout:
# the program's (and the harnesses') rewritten by cp932_literals, the
# machine's copied as they stand.
recode_sources() {
  local rewrite=$native/tools/cp932_literals
  for folder in app reports textui bigtext editions pc98 tests/fuzz; do
    mkdir -p "$build/src/$folder"
    for src in "$top/$folder"/*.cpp "$top/$folder"/*.h; do
      [ -e "$src" ] || continue
      local dst=$build/src/$folder/${src##*/}
      [ "$dst" -nt "$src" ] && [ "$dst" -nt "$rewrite" ] && continue
      if [ "$folder" = pc98 ]; then
        cp "$src" "$dst"
      else
        "$rewrite" "$src" "$dst"
      fi
    done
  done
}

# A makefile of explicit rules: every object, then one link per harness.
write_makefile() {
  local mk=$build/Makefile
  {
    echo "CXX := $cxx"
    echo "CXXFLAGS := ${flags[*]} ${san[*]} -fsanitize=fuzzer-no-link"
    echo "LIBS := ${libs[*]}"
    local objs=()
    for f in "$build"/src/program/{app,reports,textui,bigtext}/*.cpp "$build"/src/program/editions/edition_p.cpp \
             "$build"/src/pc98/*.cpp "$native"/generated/pc98/*.cpp "$build"/src/tests/fuzz/fuzz_support.cpp; do
      local rel=${f#"$build"/}
      local obj=obj/${rel//\//_}.o
      objs+=("$obj")
      printf '%s: %s $(wildcard %s/src/*/*.h %s/src/tests/fuzz/*.h)\n\t@mkdir -p obj\n\t$(CXX) $(CXXFLAGS) -c $< -o $@\n' \
        "$obj" "$f" "$build" "$build"
    done
    echo "OBJS := ${objs[*]}"
    local all=()
    for h in $(harnesses); do
      all+=("fuzz_$h")
      printf 'obj/harness_%s.o: %s/src/tests/fuzz/%s_fuzz.cpp\n\t@mkdir -p obj\n\t$(CXX) $(CXXFLAGS) -c $< -o $@\n' \
        "$h" "$build" "$h"
      printf 'fuzz_%s: obj/harness_%s.o $(OBJS)\n\t$(CXX) %s -fsanitize=fuzzer $^ $(LIBS) -o $@\n' \
        "$h" "$h" "${san[*]}"
    done
    echo "all: ${all[*]}"
    echo ".DEFAULT_GOAL := all"
  } > "$mk"
}

do_build() {
  generate_data
  recode_sources
  write_makefile
  make -C "$build" -j "$(nproc 2>/dev/null || echo 4)" --no-print-directory -s
  echo "built: $(harnesses | tr '\n' ' ')in $build" >&2
}

# Coverage: the same sources with clang's profile instrumentation, each
# harness linked with the replay driver, run over its corpus.
coverage() {
  generate_data
  recode_sources
  local cov=$build/cov
  mkdir -p "$cov"
  local mk=$cov/Makefile
  {
    echo "CXX := $cxx"
    echo "CXXFLAGS := -std=c++20 -O0 -g -I$build/src $(pkg-config --cflags libpng) -fprofile-instr-generate -fcoverage-mapping"
    local objs=()
    for f in "$build"/src/program/{app,reports,textui,bigtext}/*.cpp "$build"/src/program/editions/edition_p.cpp \
             "$build"/src/pc98/*.cpp "$native"/generated/pc98/*.cpp "$build"/src/tests/fuzz/fuzz_support.cpp \
             "$build"/src/tests/fuzz/fuzz_main.cpp; do
      local rel=${f#"$build"/}
      local obj=obj/${rel//\//_}.o
      objs+=("$obj")
      printf '%s: %s\n\t@mkdir -p obj\n\t$(CXX) $(CXXFLAGS) -c $< -o $@\n' "$obj" "$f"
    done
    echo "OBJS := ${objs[*]}"
    local all=()
    for h in $(harnesses); do
      all+=("cov_$h")
      printf 'cov_%s: %s/src/tests/fuzz/%s_fuzz.cpp $(OBJS)\n\t$(CXX) $(CXXFLAGS) $^ %s -o $@\n' \
        "$h" "$build" "$h" "${libs[*]}"
    done
    echo "all: ${all[*]}"
    echo ".DEFAULT_GOAL := all"
  } > "$mk"
  make -C "$cov" -j "$(nproc 2>/dev/null || echo 4)" --no-print-directory -s
  declare -A targets=(
    [call_log]="program/app/aggregation.cpp program/app/call_log.h program/app/decimal.h pc98/libc.cpp"
    [summary_import]="program/app/summary_file.cpp program/app/decimal.h"
    [config_word]="program/app/summary_file.cpp"
    [console]="pc98/console.cpp"
    [window_print]="program/textui/window.cpp program/textui/cells.cpp"
    [large_text]="program/bigtext/large_text.cpp program/bigtext/enlarge.cpp program/bigtext/glyph.cpp"
    [edit_line]="program/textui/line_entry.cpp program/textui/keyboard.cpp"
  )
  for h in $(harnesses); do
    local corpus=$work/$h/corpus
    [ -d "$corpus" ] || corpus=$top/tests/fuzz/corpus/$h
    rm -f "$cov"/$h.profraw
    (cd "$cov" && LLVM_PROFILE_FILE="$cov/$h.profraw" "./cov_$h" "$corpus" > /dev/null)
    llvm-profdata merge -sparse "$cov/$h.profraw" -o "$cov/$h.profdata"
    local files=()
    for t in ${targets[$h]:-}; do files+=("$build/src/$t"); done
    echo "== $h ($(ls "$corpus" | wc -l) inputs)"
    llvm-cov report "$cov/cov_$h" -instr-profile="$cov/$h.profdata" "${files[@]}" | sed "s|$build/src/||"
  done
}

run_one() {  # run_one NAME SECONDS
  local name=$1 seconds=$2
  local dir=$work/$name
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
    run_one "$2" "${3:-1800}"
    tail -n 15 "$work/$2/log"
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
