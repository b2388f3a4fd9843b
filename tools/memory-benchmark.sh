#!/usr/bin/env bash
# Queues N generated MKV files in one mkvconverter-cli convert with the automatic number of
# conversions at once, and prints the peak memory of the process beside the bound the
# automatic default promises (the conversions at once times what the heaviest one holds),
# and, for comparison, the peak with all of them at once. Then queues the same files through
# the window (on an X server of its own, 同时转换 automatic) and prints its peak too.
# Usage: tools/memory-benchmark.sh [PROFILE] [N] [SECONDS] [SIZE]   (mp4-h264, 40, 10, 1280x720)
set -euo pipefail
cd "$(dirname "$0")/.."
profile="${1:-mp4-h264}"
count="${2:-40}"
seconds="${3:-10}"
size="${4:-1280x720}"
source tools/setup.sh
ensure_packages
configure_and_build --target mkvconverter mkvconverter-cli make-test-media >/dev/null
bin="$BUILD_DIR/bin"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT

"$bin/make-test-media" --size "$size" --duration "$seconds" "$folder/clip.mkv" >/dev/null
for i in $(seq 1 "$count"); do cp "$folder/clip.mkv" "$folder/clip$i.mkv"; done
rm "$folder/clip.mkv"

# Runs one convert; prints "seconds peak-KiB" and leaves its standard error in $folder/log.
run() {
    rm -rf "$folder/out"
    /usr/bin/time -f "%e %M" -o "$folder/time" "$bin/mkvconverter-cli" convert "$@" \
        -p "$profile" -o "$folder/out" "$folder"/clip*.mkv >/dev/null 2>"$folder/log"
    cat "$folder/time"
}

echo "$count files of $seconds s $size, profile $profile, $(nproc) cores," \
    "$(awk '/MemAvailable/ { printf "%.1f GB", $2 * 1024 / 1e9 }' /proc/meminfo) available"
read -r automatic_s automatic_kib <<<"$(run)"
plan="$(grep -m1 -E 'at once|同时转换' "$folder/log" || echo "all at once")"
done_count="$(ls "$folder/out" | wc -l)"
read -r all_s all_kib <<<"$(run --jobs 0)"
# The same files through the window: prints "seconds peak-KiB outputs".
window_run() {
    local rows=()
    for source in "$folder"/clip*.mkv; do rows+=("$source:$profile"); done
    rm -rf "$folder/out"
    tools/window-batch.sh "$bin/mkvconverter" "$folder/out" "${rows[@]}" >"$folder/window"
    awk '/^done/ { n++; s = $2 } /^peak/ { k = $2 } END { print s, k, n }' "$folder/window"
}
read -r window_s window_kib window_outputs <<<"$(window_run)"

echo "automatic: $plan"
awk -v s="$automatic_s" -v k="$automatic_kib" -v n="$done_count" \
    'BEGIN { printf "automatic:   %6.1f s, peak %.2f GB, %d outputs\n", s, k * 1024 / 1e9, n }'
awk -v s="$all_s" -v k="$all_kib" \
    'BEGIN { printf "all at once: %6.1f s, peak %.2f GB\n", s, k * 1024 / 1e9 }'
awk -v s="$window_s" -v k="$window_kib" -v n="$window_outputs" \
    'BEGIN { printf "window:      %6.1f s, peak %.2f GB, %d outputs (automatic)\n", s, k * 1024 / 1e9, n }'
bound="$(sed -n 's/.*at most \([0-9.]*\) GB.*/\1/p; s/.*至多 \([0-9.]*\) GB.*/\1/p' <<<"$plan")"
if [ -n "$bound" ]; then
    awk -v k="$automatic_kib" -v b="$bound" 'BEGIN {
        peak = k * 1024 / 1e9
        printf "peak within the promised %.1f GB: %s\n", b, peak <= b ? "yes" : "NO" }'
    awk -v k="$window_kib" -v b="$bound" 'BEGIN {
        peak = k * 1024 / 1e9
        printf "window peak within the promised %.1f GB: %s\n", b, peak <= b ? "yes" : "NO" }'
fi
