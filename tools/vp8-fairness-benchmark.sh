#!/usr/bin/env bash
# Whether a WebM VP8 conversion queued beside H.264 ones finishes in a fair time: VP8 runs on
# one thread beside other jobs (its threads would spin on the cores x264's take), so its fair
# time is at most twice what it takes on that one thread. Times, on generated 720p sources:
# VP8 alone (on its own threads), VP8 on one thread (two VP8 jobs at once), the H.264 jobs
# alone, then one VP8 row and the H.264 rows queued together through the window, all at once;
# prints each time and the ratios.
# Usage: tools/vp8-fairness-benchmark.sh [X264-JOBS] [SECONDS]   (6, 20)
set -euo pipefail
cd "$(dirname "$0")/.."
x264_jobs="${1:-6}"
seconds="${2:-20}"
source tools/setup.sh
ensure_packages
configure_and_build --target mkvconverter mkvconverter-cli make-test-media >/dev/null
bin="$BUILD_DIR/bin"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT

"$bin/make-test-media" --size 1280x720 --duration "$seconds" --detailed "$folder/clip0.mkv" \
    >/dev/null
for i in $(seq 1 "$x264_jobs"); do cp "$folder/clip0.mkv" "$folder/clip$i.mkv"; done
now() { date +%s.%N; }
# Converts with mkvconverter-cli; prints the wall seconds.
timed() {
    local start
    start="$(now)"
    rm -rf "$folder/out"
    "$bin/mkvconverter-cli" convert -o "$folder/out" "$@" >/dev/null 2>&1
    awk -v s="$start" -v e="$(now)" 'BEGIN { printf "%.1f", e - s }'
}

echo "$seconds s 1280x720 detailed sources; $(nproc) cores; load $(cut -d' ' -f1 /proc/loadavg)"
vp8_alone="$(timed -p webm-vp8 "$folder/clip0.mkv")"
cp "$folder/clip0.mkv" "$folder/vp8-second.mkv"
vp8_one_thread="$(timed -p webm-vp8 --jobs 2 "$folder/clip0.mkv" "$folder/vp8-second.mkv")"
rm "$folder/vp8-second.mkv"
x264_files=()
for i in $(seq 1 "$x264_jobs"); do x264_files+=("$folder/clip$i.mkv"); done
x264_alone="$(timed -p mp4-h264 --jobs 0 "${x264_files[@]}")"

rows=("$folder/clip0.mkv:webm-vp8")
for file in "${x264_files[@]}"; do rows+=("$file:mp4-h264"); done
rm -rf "$folder/out"
tools/window-batch.sh "$bin/mkvconverter" "$folder/out" "${rows[@]}" >"$folder/window"
vp8_mixed="$(awk '/^done/ && /\.webm$/ { print $2 }' "$folder/window")"
x264_mixed="$(awk '/^done/ && /\.mp4$/ { s = $2 } END { print s }' "$folder/window")"

echo "VP8 alone:                          ${vp8_alone} s"
echo "VP8 on one thread (two at once):    ${vp8_one_thread} s"
echo "$x264_jobs H.264 jobs at once:             ${x264_alone} s"
echo "window, VP8 beside $x264_jobs H.264 jobs:    VP8 ${vp8_mixed:-?} s, last H.264 ${x264_mixed:-?} s"
awk -v m="${vp8_mixed:-0}" -v o="$vp8_one_thread" -v a="$vp8_alone" -v x="${x264_mixed:-0}" \
    -v h="$x264_alone" 'BEGIN {
    fair = m > 0 && m <= 2 * o
    printf "VP8 beside H.264 against VP8 on one thread: %.2fx (fair: at most 2x): %s\n",
        m / o, fair ? "fair" : "NOT FAIR"
    printf "VP8 beside H.264 against VP8 alone: %.2fx; H.264 beside VP8 against alone: %.2fx\n",
        m / a, x / h }'
echo "load at the end $(cut -d' ' -f1 /proc/loadavg)"
