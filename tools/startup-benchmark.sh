#!/usr/bin/env bash
# Times the window's start: from the process start to the main window's first paint, less the
# 2 s the splash stays up by design (1 s shown, 1 s fading). Runs on its own X server unless
# one is given.
# Usage: tools/startup-benchmark.sh [ROUNDS]   (7)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-7}"
source tools/setup.sh
if [ -z "${INSIDE_XVFB:-}" ]; then
    ensure_packages
    configure_and_build --target mkvconverter
fi
source tools/on-own-x-server.sh "$@"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
program="$PWD/$BUILD_DIR/bin/mkvconverter"
HOME="$home" MKVCONVERTER_FIRST_PAINT=1 "$program" >/dev/null 2>&1  # warm-up
results=()
for round in $(seq "$rounds"); do
    start=$(date +%s%N)
    painted=$(HOME="$home" MKVCONVERTER_FIRST_PAINT=1 "$program" 2>/dev/null)
    ms=$(awk -v s="$start" -v p="$painted" 'BEGIN { printf "%.0f", (p - s) / 1e6 - 2000 }')
    results+=("$ms")
    echo "round $round: first paint $ms ms after start, splash time not counted"
done
median=$(printf '%s\n' "${results[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "start-up: median $median ms to the main window's first paint beyond the 2000 ms splash (goal: below 500 ms)"
