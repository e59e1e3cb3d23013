#!/usr/bin/env bash
# Installs BUILD_DIR into a temporary prefix (cmake --install) and runs the
# programs installed there, away from the source and the build tree.
#   install_tree.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
prefix=$(mktemp -d /tmp/rukosa-prefix.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
"$(dirname "$0")/run_installed.sh" "$prefix" "$2"
