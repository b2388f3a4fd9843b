#!/usr/bin/env bash
# Adds a folder of many small MKV files to the window's task list under a real X server, as
# 添加文件目录 does: time until every row is in, how long the window went without answering,
# peak memory.
# Usage: tools/folder-benchmark.sh [FILES]   (10000)
set -euo pipefail
cd "$(dirname "$0")/.."
files="${1:-10000}"
source tools/setup.sh
ensure_packages
configure_and_build --target tasklist-benchmark
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
"$BUILD_DIR/bin/tasklist-benchmark" copies "$files" "$folder/media"
echo "load: $(uptime | sed 's/.*load average: //')"
# Twice: the first run also fills the file cache and the libraries' one-time set-up.
for run in 1 2; do
    xvfb-run -a -s "-screen 0 1280x1024x24" env HOME="$folder" \
        "$BUILD_DIR/bin/tasklist-benchmark" measure-folder "$folder/media" | sed "s/^/run $run: /"
done
