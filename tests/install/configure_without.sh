#!/usr/bin/env bash
# Configures the source without a library it can use, in a scratch directory:
# SDL2 missing (pkg-config finds every module but sdl2) builds the programs
# without the window when the tests are off, and says how otherwise; libpng
# missing is one line naming its package.
#   configure_without.sh SOURCE_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
source=$1
scratch=$(mktemp -d /tmp/rukosa-configure.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# The host's pkg-config modules, sdl2 left out.
mkdir "$scratch/pc"
IFS=: read -r -a dirs <<< "$(pkg-config --variable pc_path pkg-config)"
for d in "${dirs[@]}"; do
  [ -d "$d" ] || continue
  for f in "$d"/*.pc; do
    [ -e "$f" ] && [ "$(basename "$f")" != sdl2.pc ] && ln -sf "$f" "$scratch/pc/"
  done
done

fail() { echo "FAILED: $*" >&2; exit 1; }
# Whether NAME's output says TEXT (CMake wraps its messages: blanks and line
# ends count as one blank).
says() { tr -s ' \n' '  ' < "$scratch/$1.log" | grep -qF "$2"; }

run() {  # run NAME [cmake options...]
  local name=$1; shift
  set +e
  PKG_CONFIG_LIBDIR=${pc_libdir-} timeout 120 cmake -S "$source" -B "$scratch/$name" \
    -DCMAKE_C_COMPILER="$c" -DCMAKE_CXX_COMPILER="$cxx" "$@" > "$scratch/$name.log" 2>&1
  echo $? > "$scratch/$name.status"
  set -e
}
c=$2
cxx=$3

pc_libdir=$scratch/pc
run sdl-tests
[ "$(cat "$scratch/sdl-tests.status")" != 0 ] || fail "configured without SDL2 and with the tests"
says sdl-tests "SDL2 was not found: install it (Debian: libsdl2-dev)" ||
  fail "no word of SDL2: $(cat "$scratch/sdl-tests.log")"

run sdl-programs -DRUKOSA_TESTS=OFF
[ "$(cat "$scratch/sdl-programs.status")" = 0 ] || fail "not configured without SDL2: $(cat "$scratch/sdl-programs.log")"
says sdl-programs "the programs are built without the window front end" ||
  fail "no word of the window: $(cat "$scratch/sdl-programs.log")"
grep -q "host/window/window.cpp" "$scratch/sdl-programs/compile_commands.json" &&
  fail "the window is built without SDL2"
grep -q "host/tty/tty.cpp" "$scratch/sdl-programs/compile_commands.json" ||
  fail "the other front ends are not built"

unset pc_libdir
run png -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON
[ "$(cat "$scratch/png.status")" != 0 ] || fail "configured without libpng"
says png "libpng was not found: install it (Debian: libpng-dev)" ||
  fail "no word of libpng: $(cat "$scratch/png.log")"
echo "ok"
