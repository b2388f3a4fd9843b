#!/usr/bin/env bash
# Times a remux of the copy benchmark's 60 s 720p MKV into MP4 through mkvconverter-cli (the
# remux-mp4 profile) against the engine's own stream copy of the same file, like for like:
#  (a) the converter's whole process against the whole process of `copy-benchmark --once`,
#      which loads the same libraries and makes the engine's copy and nothing else;
#  (b) the converter's run after the start-up both pay (process, libraries, exit: the copy
#      program's whole time less its copy) against the copy alone, timed in its process.
# The runs alternate; medians, with the range beside them, and (a) in CPU time as well.
# Usage: tools/remux-benchmark.sh [SECONDS] [RUNS]   (60, 21)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
seconds="${1:-60}"
runs="${2:-21}"
source tools/setup.sh
ensure_packages
configure_and_build --target copy-benchmark mkvconverter-cli

folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
bin="$BUILD_DIR/bin"
"$bin/copy-benchmark" "$seconds" "$folder" | head -n 1  # writes source.mkv
source="$folder/source.mkv"

# Wall seconds and CPU seconds (user + system, every thread) of one run of the command;
# what it said goes to $folder/said.
TIMEFORMAT='%4R %4U %4S'
wall() {
    local times
    times="$({ time "$@" >"$folder/said" 2>&1; } 2>&1)"
    awk '{ printf "%.4f %.4f\n", $1, $2 + $3 }' <<<"$times"
}

: >"$folder/cli"
: >"$folder/copy"
: >"$folder/inside"
for ((round = 0; round < runs; ++round)); do
    rm -rf "$folder/out" "$folder/copy.mp4"
    wall "$bin/mkvconverter-cli" convert -p remux-mp4 -o "$folder/out" "$source" >>"$folder/cli"
    wall "$bin/copy-benchmark" --once "$source" "$folder/copy.mp4" >>"$folder/copy"
    sed -nE 's/^stream copy: ([0-9.]+) s$/\1/p' "$folder/said" >>"$folder/inside"
done
paste "$folder/copy" "$folder/inside" | awk '{ printf "%.4f\n", $1 - $3 }' >"$folder/startup"
cut -d' ' -f2 "$folder/cli" >"$folder/cli-cpu"
cut -d' ' -f2 "$folder/copy" >"$folder/copy-cpu"

median() { cut -d' ' -f1 "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
range() { cut -d' ' -f1 "$1" | sort -g | awk 'NR == 1 { a = $1 } { b = $1 } END { printf "%s-%s", a, b }'; }
cli="$(median "$folder/cli")"
copy="$(median "$folder/copy")"
inside="$(median "$folder/inside")"
startup="$(median "$folder/startup")"
cli_cpu="$(median "$folder/cli-cpu")"
copy_cpu="$(median "$folder/copy-cpu")"
size="$(stat -c %s "$folder"/out/*.mp4 | awk '{ printf "%.1f", $1 / 1e6 }')"

echo "$runs runs each, medians (range); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "engine stream copy, timed in its process:      $inside s ($(range "$folder/inside"))"
echo "copy-benchmark --once, whole process:          $copy s ($(range "$folder/copy"))"
echo "  of it start-up and exit (libraries, process): $startup s ($(range "$folder/startup"))"
echo "mkvconverter-cli remux-mp4, whole process:     $cli s ($(range "$folder/cli")), output ${size} MB"
echo "CPU time (user + system), whole process: converter $cli_cpu s, copy program $copy_cpu s"
awk -v cli="$cli" -v copy="$copy" -v inside="$inside" -v startup="$startup" \
    -v cli_cpu="$cli_cpu" -v copy_cpu="$copy_cpu" 'BEGIN {
    printf "(a) converter process / copy process:                   %.2f (target 1.2)\n", cli / copy
    printf "    the same in CPU time, which a busy machine disturbs less: %.2f\n", cli_cpu / copy_cpu
    printf "(b) converter after the common start-up / copy alone:   %.2f (target 1.2)\n",
           (cli - startup) / inside
    printf "not like for like: converter process / copy alone:      %.2f (start-up alone: %.2f)\n",
           cli / inside, startup / inside }'
