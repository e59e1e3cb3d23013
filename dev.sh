#!/usr/bin/env bash
# Install what is missing, build, and run the program or the tests.
#   ./dev.sh run [ARGS...]   the program (edition P) on the sample log in examples/
#   ./dev.sh run-s [ARGS...] the same with edition S
#   ./dev.sh test            the whole test suite: a normal and a sanitizer build
#   ./dev.sh build           only build
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)

packages=(build-essential cmake pkg-config googletest libgtest-dev libbenchmark-dev
  libfreetype-dev libpng-dev libsdl2-dev libncurses-dev
  xfonts-shinonome fonts-misaki tmux xvfb xauth clang libclang-rt-14-dev)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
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

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" >&2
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
    build build
    prog=rukosa98p
    [ "$cmd" = run-s ] && prog=rukosa98
    cd examples
    exec "../build/$prog" "$@"
    ;;
  test)
    install_missing
    build build
    (cd build && ctest --output-on-failure -j "$jobs")
    build build-sanitize -DRUKOSA_SANITIZE=ON
    (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --output-on-failure -j "$jobs")
    ;;
  *)
    echo "usage: ./dev.sh run|run-s|test|build [ARGS...]" >&2
    exit 2
    ;;
esac
