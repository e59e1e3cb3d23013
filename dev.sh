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

packages=(build-essential cmake pkg-config googletest libgtest-dev libbenchmark-dev
  libfreetype-dev libfontconfig-dev libpng-dev libsdl2-dev libncurses-dev
  xfonts-shinonome fonts-misaki tmux xvfb xauth
  xterm kitty mlterm konsole alacritty foot sway grim wtype imagemagick xdotool fonts-dejavu-core fonts-noto-cjk clang libclang-rt-14-dev
  scdoc lintian man-db bash-completion mtools)

# The web build and its tests: emscripten (with Node.js) and Debian's chromium.
web_packages=(emscripten nodejs chromium)

install_missing() {  # install_missing [PACKAGES...]; the packages list unless told
  local wanted=("$@")
  [ ${#wanted[@]} -gt 0 ] || wanted=("${packages[@]}")
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >&2
}

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8  # a shared machine: at most 8 compilers at once

# The project's own builds stop at any warning (RUKOSA_WERROR).
build() {  # build DIR [cmake options...]; RelWithDebInfo unless an option says
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUKOSA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" >&2
}

# The program's targets only, and only the lines that say something is being
# built: nothing at all when everything is up to date.
build_program() {
  [ -f build/CMakeCache.txt ] || cmake -S "$top" -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUKOSA_WERROR=ON >/dev/null
  set -o pipefail
  cmake --build build -j "$jobs" --target rukosa98p rukosa98 2>&1 |
    { grep -v -E '^\[ *[0-9]+%\] Built target |^Consolidate compiler generated|^Scanning dependencies|^make(\[[0-9]+\])?: (Entering|Leaving)' || true; } >&2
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
  emcmake cmake -S "$top" -B build-web -DCMAKE_BUILD_TYPE=Release -DRUKOSA_WERROR=ON \
    -DRUKOSA_HOST_TOOLS="$top/build-web/tools" >/dev/null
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
    install_missing
    build build
    ;;
  run|run-s)
    install_missing
    build_program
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
    install_missing
    build build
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
    node --test tests/web/node_build.test.js tests/web/page.test.js
    ;;
  web)
    install_missing
    web_build
    exec node tools/web_serve.js build-web/page "${1:-8098}"
    ;;
  *)
    echo "usage: ./dev.sh run|run-s|test|build|web [ARGS...]" >&2
    exit 2
    ;;
esac
