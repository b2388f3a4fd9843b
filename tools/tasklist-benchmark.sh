#!/usr/bin/env bash
# Adds generated 1080p MKV files to the window's task list under a real X server: time until
# every row shows its thumbnail, how long the window went without answering, peak memory.
# Usage: tools/tasklist-benchmark.sh [FILES]   (100)
set -euo pipefail
cd "$(dirname "$0")/.."
files="${1:-100}"
source tools/setup.sh
ensure_packages
configure_and_build --target tasklist-benchmark
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
"$BUILD_DIR/bin/tasklist-benchmark" generate "$files" "$folder"
# Twice: the first run also fills the file cache and the libraries' one-time set-up.
for run in 1 2; do
    xvfb-run -a -s "-screen 0 1280x1024x24" env HOME="$folder" \
        "$BUILD_DIR/bin/tasklist-benchmark" measure "$folder" | sed "s/^/run $run: /"
done
