#!/usr/bin/env bash
# Times a remux of the copy benchmark's 60 s 720p MKV into MP4 through mkvconverter-cli
# (the remux-mp4 profile) against the engine's own stream copy of the same file.
# Usage: tools/remux-benchmark.sh [SECONDS]   (60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
source tools/setup.sh
ensure_packages
configure_and_build --target copy-benchmark mkvconverter-cli

folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
copy_output="$("$BUILD_DIR/bin/copy-benchmark" "$seconds" "$folder")"
echo "$copy_output"
copy_s="$(sed -nE 's/^stream copy MKV -> MP4: ([0-9.]+) s.*/\1/p' <<<"$copy_output")"

now_ns() { date +%s%N; }
# Best of 5 wall-clock seconds of the converter run with the given arguments.
best_of_5() {
    local best="" start s
    for round in 1 2 3 4 5; do
        rm -rf "$folder/remux"
        start="$(now_ns)"
        "$BUILD_DIR/bin/mkvconverter-cli" "$@" >/dev/null 2>&1
        s="$(awk -v s="$start" -v e="$(now_ns)" 'BEGIN { printf "%.3f", (e - s) / 1e9 }')"
        if [ -z "$best" ] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; then best="$s"; fi
    done
    echo "$best"
}
remux="$(best_of_5 convert -p remux-mp4 -o "$folder/remux" "$folder/source.mkv")"
size="$(stat -c %s "$folder"/remux/*.mp4 | awk '{ printf "%.1f", $1 / 1e6 }')"
# What every command pays before it converts anything: loading the media libraries and
# probing the file once.
startup="$(best_of_5 probe "$folder/source.mkv")"
echo "mkvconverter-cli remux-mp4: $remux s whole process, output ${size} MB (best of 5)"
echo "mkvconverter-cli probe:     $startup s (start-up: libraries and one probe)"
awk -v r="$remux" -v p="$startup" -v c="$copy_s" 'BEGIN {
    printf "ratio remux / engine stream copy: %.2f whole process, %.2f after start-up (target 1.2)\n",
           r / c, (r - p) / c }'
