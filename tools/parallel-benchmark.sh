#!/usr/bin/env bash
# Converts N generated 720p MKV files with mkvconverter-cli all at once, as many at once as
# the automatic default runs, then one after another, and prints the wall times and ratios.
# Usage: tools/parallel-benchmark.sh [PROFILE] [N] [SECONDS] [SOURCE]   (mp4-h264, 8, 60, pattern)
# SOURCE "detailed" converts a textured, panned scene with grain instead of the test pattern.
set -euo pipefail
cd "$(dirname "$0")/.."
profile="${1:-mp4-h264}"
count="${2:-8}"
seconds="${3:-60}"
source_kind="${4:-pattern}"
source tools/setup.sh
ensure_packages
configure_and_build --target mkvconverter-cli make-test-media >/dev/null
bin="$BUILD_DIR/bin"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT

for i in $(seq 1 "$count"); do
    "$bin/make-test-media" --size 1280x720 --duration "$seconds" \
        $([ "$source_kind" = detailed ] && echo --detailed) "$folder/clip$i.mkv" >/dev/null
done
now() { date +%s.%N; }
elapsed() { awk -v s="$1" -v e="$(now)" 'BEGIN { printf "%.1f", e - s }'; }

start="$(now)"
"$bin/mkvconverter-cli" convert --jobs 0 -p "$profile" -o "$folder/together" \
    "$folder"/clip*.mkv >/dev/null 2>&1
together="$(elapsed "$start")"

start="$(now)"
"$bin/mkvconverter-cli" convert -p "$profile" -o "$folder/automatic" "$folder"/clip*.mkv \
    >/dev/null 2>"$folder/automatic.log"
automatic="$(elapsed "$start")"
plan="$(grep -m1 -E 'at once|同时转换' "$folder/automatic.log" || echo "all at once")"

start="$(now)"
for f in "$folder"/clip*.mkv; do
    "$bin/mkvconverter-cli" convert -p "$profile" -o "$folder/alone" "$f" >/dev/null 2>&1
done
alone="$(elapsed "$start")"

echo "$count files of $seconds s 1280x720 H.264 + AAC ($source_kind), profile $profile, $(nproc) cores"
echo "all at once:         $together s"
echo "automatic:           $automatic s ($plan)"
echo "one after another:   $alone s"
awk -v t="$together" -v a="$alone" 'BEGIN { printf "ratio (at once / one by one): %.2f\n", t / a }'
awk -v t="$together" -v m="$automatic" \
    'BEGIN { printf "ratio (automatic / all at once): %.2f\n", m / t }'
