#!/usr/bin/env bash
# Runs four 60 s 720p conversions at once in one process, each job on its own worker thread,
# with every mutex wait counted (lock-wait): the program's own locks are listed one by one,
# the codecs' internal ones summed per library.
# Usage: tools/lock-benchmark.sh [JOBS] [SECONDS]   (4, 60)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-4}"
seconds="${2:-60}"
source tools/setup.sh
ensure_packages
configure_and_build --target reencode-benchmark lockwait >/dev/null
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
LD_PRELOAD="$PWD/$BUILD_DIR/lib/liblockwait.so" \
    "$BUILD_DIR/bin/reencode-benchmark" --parallel "$jobs" "$seconds" "$folder"
