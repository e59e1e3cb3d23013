#!/usr/bin/env bash
# Builds the Debian package in BUILD_DIR, has lintian check it, and runs the
# programs from it extracted into a temporary root with the system's libraries.
#   check_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "check_package: $*" >&2; exit 1; }

# Packaged into a directory of its own (cpack -B), which is where it must land.
root=$(mktemp -d /tmp/rukosa-deb.XXXXXX)
packages=$(mktemp -d /tmp/rukosa-cpack.XXXXXX)
trap 'rm -rf "$root" "$packages"' EXIT
(cd "$build" && cpack -G DEB -B "$packages" >/dev/null)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$packages/rukosa98_${version}_amd64.deb
[ -f "$deb" ] || fail "no $deb: cpack -B was not followed"

depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
for lib in libc6 libpng16-16 libncursesw6; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
# libstdc++ is a dependency exactly when the programs load it.
if readelf -d "$build/rukosa98p" | grep -q 'NEEDED.*libstdc++'; then
  [[ "$depends" == *libstdc++6* ]] || fail "Depends lacks libstdc++6: $depends"
else
  [[ "$depends" != *libstdc++* ]] || fail "libstdc++ is linked in, yet Depends has it: $depends"
fi
[[ "$depends" != *sdl* ]] || fail "SDL2 is loaded only for the window, yet Depends has it"
[[ "$recommends" == *libsdl2-2.0-0* ]] || fail "Recommends lacks SDL2: $recommends"
# The character generator is built in: no font package is needed.
[[ "$depends$recommends" != *font* ]] || fail "the package asks for fonts: $depends $recommends"

lintian --fail-on error --tag-display-limit 0 "$deb" 2> >(grep -v 'root privileges' >&2) ||
  fail "lintian reports errors"

dpkg-deb -x "$deb" "$root"
"$here/run_installed.sh" "$root/usr" "$source_dir"
echo "check_package: $(basename "$deb") passes lintian and runs extracted"
