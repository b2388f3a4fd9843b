#!/usr/bin/env bash
# Builds the programs in Release and packs them into a Debian package.
# Usage: tools/make-deb.sh [OUTPUT-FOLDER]   (default: the build folder); prints the package's path.
set -euo pipefail
out=$(realpath -m "${1:-}")
cd "$(dirname "$0")/.."
source tools/setup.sh
ensure_packages >&2
configure_and_build >&2
[ -n "${1:-}" ] || out="$PWD/$BUILD_DIR"
mkdir -p "$out"
cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$out" >&2
ls -t "$out"/mkvconverter_*.deb | head -1
