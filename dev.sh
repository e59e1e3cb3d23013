#!/usr/bin/env bash
# Install what is missing, build, and run the program or the tests.
#   ./dev.sh run [ARGS...]   the program (edition P) on a copy of examples/ in
#                            build/run/, so that nothing is written into examples/
#   ./dev.sh run-s [ARGS...] edition S there, importing the summary that edition P
#                            writes for the same month from another member's log
#                            (examples/second-member/TELFEE.TEL)
#   ./dev.sh test            the whole test suite: a normal and a sanitizer build,
#                            then a Release build and the programs with clang
#                            (built, not run again), then the web build under
#                            node and its page in chromium
#   ./dev.sh build           only build
#   ./dev.sh web [PORT]      the program for the browser, built into build-web/,
#                            its page served on 127.0.0.1 (port 8098 unless told)
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)

# What each command needs, as Debian packages; each installs only its own.
# The programs (./dev.sh run): the compilers and CMake, the libraries they
# link or load (libpng, ncursesw), and FreeType, fontconfig and the two fonts
# the character generator is made from. SDL2's headers, for the window, come
# with a run that asks for the window (150 packages more), and for the tests.
program_packages=(build-essential cmake pkg-config libfreetype-dev libfontconfig-dev
  libpng-dev libncurses-dev xfonts-shinonome fonts-misaki)
window_packages=(libsdl2-dev)
# The rest of build/ (./dev.sh build): the tests, the benchmarks, the man pages.
build_packages=(libsdl2-dev googletest libgtest-dev libbenchmark-dev libx11-dev scdoc)
# What the tests start or check with (./dev.sh test): terminals and a
# compositor, X tools, clang, lintian, man, bash and zsh completion, mtools
# (the disk images the tests make), the desktop
# entries' checkers (desktop-file-validate, gio), chromium.
test_packages=(tmux xvfb xauth xterm kitty mlterm konsole alacritty foot sway grim wtype
  imagemagick xdotool fonts-dejavu-core fonts-noto-cjk clang libclang-rt-14-dev
  lintian man-db bash-completion zsh xclip mtools desktop-file-utils libglib2.0-bin chromium)
# The web build (./dev.sh web): the native generators of the machine's data
# and the programs (the page's icons are cut from the banner they draw),
# then emscripten (with Node.js).
web_packages=("${program_packages[@]}" emscripten nodejs)

# The package manager's output goes here; the terminal gets one line a step.
setup_log=$top/build/setup.log

step() { echo "dev.sh: $*" >&2; }
# logged WHAT COMMAND...: the command's output appended to the set-up log;
# on failure one line saying what failed and where that log is, with its
# last lines.
logged() {
  local what=$1; shift
  mkdir -p "$(dirname "$setup_log")"
  if ! "$@" >>"$setup_log" 2>&1; then
    step "$what failed (the whole output: $setup_log)"
    tail -n 15 "$setup_log" | sed 's/^/  /' >&2
    exit 1
  fi
}

install_missing() {  # install_missing PACKAGES...: those not installed yet
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  step "updating the package lists (log: $setup_log)"
  logged "updating the package lists" $sudo apt-get -o DPkg::Lock::Timeout=600 update
  step "installing ${missing[*]} and what they need"
  logged "installing the packages" $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
    install -y --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8  # a shared machine: at most 8 compilers at once

# The project's own builds stop at any warning (RUKOSA_WERROR).
build() {  # build DIR [cmake options...]; RelWithDebInfo unless an option says
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUKOSA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" >&2
}

# The program's targets only, one line when something needs building and
# none when all is up to date; the compiler's output goes to build/build.log,
# and its last lines to the terminal when the build fails. A first build/
# here leaves the tests out (./dev.sh build and test turn them on). With
# "window", build/ is configured again, so that it finds SDL2 just installed.
build_program() {
  local log=$top/build/build.log
  mkdir -p build
  if [ ! -f build/CMakeCache.txt ] || [ "${1-}" = window ]; then
    step "configuring build/ (log: $log)"
    if ! cmake -S "$top" -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUKOSA_WERROR=ON \
        -DRUKOSA_TESTS=OFF >"$log" 2>&1; then
      step "failed to configure build/ (the whole output: $log)"
      tail -n 15 "$log" | sed 's/^/  /' >&2
      rm -f build/CMakeCache.txt
      exit 1
    fi
  fi
  if ! cmake --build build -j "$jobs" --target rukosa98p rukosa98 2>&1 |
      tee "$log" | awk -v logfile="$log" '/Building|Linking|Generating/ && !said {
        print "dev.sh: building the programs (log: " logfile ")"; said = 1; fflush() }' >&2; then
    step "the build failed (the whole output: $log)"
    grep -E 'error|Error' "$log" | head -n 15 | sed 's/^/  /' >&2
    exit 1
  fi
}

# Whether the host options ask for the window front end.
wants_window() {
  for w in "$@"; do
    [ "$w" = "--" ] && return 1
    [ "$w" = "--display=window" ] && return 0
  done
  return 1
}

# Every word that is not a host option (a host option starts with "--" and
# comes before a bare "--"), and the --date option: what chooses the month.
month_words() {
  local host=1
  for w in "$@"; do
    if [ $host = 1 ] && [ "$w" = "--" ]; then host=0; continue; fi
    if [ $host = 1 ] && [[ "$w" == --* ]]; then
      [[ "$w" == --date=* ]] && printf '%s\n' "$w"
      continue
    fi
    printf '%s\n' "$w"
  done
}

# The web build in build-web/: the machine's data made by a native build of
# the generators (build-web/tools), then emscripten. Its system libraries
# are built once, offline, into a cache of its own.
web_build() {
  install_missing "${web_packages[@]}"
  export EM_CACHE=${EM_CACHE:-$top/build-web/emscripten-cache} EM_FROZEN_CACHE=
  # emscripten's own tools find their modules here when node is not Debian's.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  cmake -S "$top" -B build-web/tools -DRUKOSA_TOOLS_ONLY=ON >/dev/null
  cmake --build build-web/tools -j "$jobs" --target rukosa_tools >&2
  # The page's icons are cut from the banner by a native build of the
  # programs: build/ where it is there, else one of the programs alone.
  local native=build
  if [ ! -f build/CMakeCache.txt ]; then
    native=build-web/native
    cmake -S "$top" -B "$native" -DRUKOSA_TESTS=OFF -DRUKOSA_WINDOW=OFF >/dev/null
  fi
  cmake --build "$native" -j "$jobs" --target page_icons >&2
  emcmake cmake -S "$top" -B build-web -DCMAKE_BUILD_TYPE=Release -DRUKOSA_WERROR=ON \
    -DRUKOSA_HOST_TOOLS="$top/build-web/tools" -DRUKOSA_PAGE_ICONS="$top/$native/packaging" >/dev/null
  cmake --build build-web -j "$jobs" >&2
}

# The browser tests' npm modules (playwright-core, pngjs), as the lock file has them.
web_test_modules() {
  if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.package-lock.json; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error) >&2
  fi
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
case "$cmd" in
  build)
    install_missing "${program_packages[@]}" "${build_packages[@]}"
    build build -DRUKOSA_TESTS=ON
    ;;
  run|run-s)
    if wants_window "$@"; then
      install_missing "${program_packages[@]}" "${window_packages[@]}"
      build_program window
    else
      install_missing "${program_packages[@]}"
      build_program
    fi
    mkdir -p build/run
    cp examples/TELFEE.TEL examples/rukosa.cfg build/run/
    cd build/run
    if [ "$cmd" = run ]; then
      exec ../rukosa98p "$@"
    fi
    # Another member's month, summed by edition P into rukosa.dat here
    # (rukosa.cfg says ".\"), then edition S on this log adds it.
    rm -f rukosa.dat
    mapfile -t words < <(month_words "$@")
    ../rukosa98p --display=headless --keys=ESC --log="$top/examples/second-member/TELFEE.TEL" \
      "${words[@]}" >/dev/null || true
    exec ../rukosa98 "$@"
    ;;
  test)
    install_missing "${program_packages[@]}" "${build_packages[@]}" "${test_packages[@]}"
    build build -DRUKOSA_TESTS=ON
    (cd build && ctest --output-on-failure -j "$jobs")
    # The build a user makes, at -O3: it must build warning-free too.
    build build-release -DCMAKE_BUILD_TYPE=Release
    # Its Debian package: lintian, and the programs run from it extracted.
    tests/install/check_package.sh build-release "$top"
    # The programs with clang, warning-free too (half a minute on two cores;
    # the tests are not built there).
    CC=clang CXX=clang++ build build-clang -DRUKOSA_TESTS=OFF
    build build-sanitize -DRUKOSA_SANITIZE=ON
    (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --output-on-failure -j "$jobs")
    # The web build: under node against the native program, and the page in chromium.
    web_build
    web_test_modules
    node --test tests/web/web_serve.test.js tests/web/node_build.test.js tests/web/page.test.js \
      tests/web/reach.test.js
    ;;
  web)
    web_build
    exec node tools/web_serve.js build-web/page "${1:-8098}"
    ;;
  *)
    echo "usage: ./dev.sh run|run-s|test|build|web [ARGS...]" >&2
    exit 2
    ;;
esac
