#!/usr/bin/env bash
# Times the media probe and mediainfo on the same generated 1080p MKV files.
# Usage: tools/probe-benchmark.sh [FILES]   (10)
set -euo pipefail
cd "$(dirname "$0")/.."
files="${1:-10}"
source tools/setup.sh
ensure_packages
configure_and_build --target probe-benchmark
if ! command -v mediainfo >/dev/null; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mediainfo
fi

folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
probe_line="$("$BUILD_DIR/bin/probe-benchmark" "$files" "$folder")"
echo "$probe_line"
probe_ms="$(sed -E 's/^probe: ([0-9.]+) ms.*/\1/' <<<"$probe_line")"

now_ns() { date +%s%N; }
for f in "$folder"/*.mkv; do mediainfo "$f" >/dev/null; done  # warm-up
best=""
for round in 1 2 3 4 5; do
    start="$(now_ns)"
    for f in "$folder"/*.mkv; do mediainfo "$f" >/dev/null; done
    ms="$(awk -v s="$start" -v e="$(now_ns)" -v n="$files" 'BEGIN { printf "%.2f", (e - s) / 1e6 / n }')"
    if [ -z "$best" ] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best="$ms"; fi
done
echo "mediainfo: $best ms per file (one run per file, best of 5 rounds)"
start="$(now_ns)"
mediainfo "$folder"/*.mkv >/dev/null
echo "mediainfo: $(awk -v s="$start" -v e="$(now_ns)" -v n="$files" 'BEGIN { printf "%.2f", (e - s) / 1e6 / n }') ms per file (all files in one run)"
awk -v p="$probe_ms" -v m="$best" 'BEGIN { printf "ratio probe / mediainfo: %.2f\n", p / m }'
