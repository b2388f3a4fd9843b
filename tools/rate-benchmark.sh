#!/usr/bin/env bash
# Constant quality and target size, measured through mkvconverter-cli on generated sources.
#  quality: one constant-quality value on an easy source (the calm scene) and a hard one (the
#    grainy scene), luma PSNR of each output against its source (quality-benchmark) beside the
#    sizes; then on five differing sources, the size the samples foretold (--estimate) against
#    the size the conversion wrote.
#  target: --target-size SIZE on a grainy 1080p source of SECONDS, for each profile: the size
#    written against the size asked.
# Usage: tools/rate-benchmark.sh quality [PROFILE] [VALUE] [SECONDS]  (mkv-h264 23 30)
#        tools/rate-benchmark.sh target SIZE SECONDS PROFILE...
set -euo pipefail
export LC_ALL=C MKVCONVERTER_LANG=en
cd "$(dirname "$0")/.."
usage() {
    sed -n 's/^# Usage: tools\/rate-benchmark.sh/usage: rate-benchmark.sh/p; s/^#        tools\//       /p' "$0" >&2
    exit 2
}
mode="${1:-}"
[ "$mode" = quality ] || [ "$mode" = target ] || usage
shift
source tools/setup.sh
configure_and_build --target make-test-media mkvconverter-cli quality-benchmark >/dev/null
bin="$BUILD_DIR/bin"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
echo "load: $(uptime | sed 's/.*load average: //')"

# The one output of a conversion of $1 with the options after it.
convert() {
    local source=$1
    shift
    rm -rf "$folder/out"
    "$bin/mkvconverter-cli" convert "$@" -o "$folder/out" "$source" 2>/dev/null | tail -n 1
}
bytes() { stat -c %s "$1"; }

if [ "$mode" = quality ]; then
    profile="${1:-mkv-h264}" value="${2:-23}" seconds="${3:-30}"
    make() { "$bin/make-test-media" --duration "$seconds" "$@"; }
    make --calm --size 1280x720 "$folder/easy.mkv"
    make --detailed --size 1280x720 "$folder/hard.mkv"
    make --detailed --size 1920x1080 --picture 1920x800 "$folder/letterboxed.mkv"
    make --size 1280x720 "$folder/pattern.mkv"
    make --detailed --size 640x360 --fps 50 "$folder/small50.mkv"
    echo "profile $profile at constant quality $value, sources of $seconds s"
    printf '%-12s %12s %12s %8s %10s\n' source estimate written ratio "PSNR Y"
    for name in easy hard letterboxed pattern small50; do
        source="$folder/$name.mkv"
        estimate=$("$bin/mkvconverter-cli" convert -p "$profile" --crf "$value" --estimate \
            -o "$folder/out" "$source" | cut -f 2)
        output=$(convert "$source" -p "$profile" --crf "$value")
        written=$(bytes "$output")
        psnr=-
        if [ "$name" = easy ] || [ "$name" = hard ]; then
            psnr=$("$bin/quality-benchmark" "$source" "$output" |
                sed -n 's/.*of the mean error \([0-9.]*\) dB/\1/p')
        fi
        printf '%-12s %12s %12s %8.3f %10s\n' "$name" "$estimate" "$written" \
            "$(echo "$estimate / $written" | bc -l)" "$psnr"
    done
else
    [ $# -ge 3 ] || usage
    size=$1 seconds=$2
    shift 2
    "$bin/make-test-media" --detailed --size 1920x1080 --duration "$seconds" "$folder/film.mkv"
    asked=$(numfmt --from=iec "$size")
    echo "--target-size $size ($asked bytes) on a grainy 1080p25 source of $seconds s"
    printf '%-16s %12s %8s %9s\n' profile written ratio seconds
    for profile in "$@"; do
        start=$(date +%s.%N)
        output=$(convert "$folder/film.mkv" -p "$profile" --target-size "$size")
        took=$(echo "$(date +%s.%N) - $start" | bc -l)
        written=$(bytes "$output")
        printf '%-16s %12s %8.4f %9.1f\n' "$profile" "$written" \
            "$(echo "$written / $asked" | bc -l)" "$took"
    done
fi
