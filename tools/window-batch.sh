#!/usr/bin/env bash
# Converts files through the real window, as a user queues them: the rows come from the task
# list the window keeps between runs (in a scratch home), Ctrl+A selects them all and 转换
# starts them, with 同时转换 at its automatic default (WINDOW_BATCH_SETTLE seconds, 5, after
# the window shows, for the rows to be listed). Waits until every row has its output
# and none is left under a temporary name (at most 600 s), then prints the window's peak
# memory ("peak KIB") and, per output, the seconds from the start to its final name
# ("done SECONDS NAME"), in the order they finished.
# Usage: tools/window-batch.sh MKVCONVERTER OUTPUT-FOLDER SOURCE:PROFILE...
set -euo pipefail
source "$(dirname "$0")/on-own-x-server.sh" "$@"
program=$1 out=$2
shift 2
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$home"' EXIT
data="$home/.local/share/Brevolt/MkvConverter"
mkdir -p "$data" "$out"
{
    echo "Brevolt MkvConverter queue 1"
    echo "output-folder=$out/"
    for row in "$@"; do printf '[item]\nsource=%s\nprofile=%s\n' "${row%:*}" "${row##*:}"; done
} >"$data/queue"

unset XDG_DATA_HOME XDG_CONFIG_HOME
HOME="$home" MKVCONVERTER_LANG=zh "$program" >/dev/null 2>&1 &
pid=$!
main=""
for _ in $(seq 600); do
    main=$(xdotool search --onlyvisible --name "^BrevoltMKV视频转换器" 2>/dev/null | head -1) || true
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || { echo "window-batch: no main window within 60 s" >&2; exit 1; }
# The rows are listed as the files are read again; a selection made before the last one is
# listed would leave it out.
sleep "${WINDOW_BATCH_SETTLE:-5}"
start=$(date +%s.%N)
for _ in $(seq 120); do
    xdotool mousemove --window "$main" 180 135 click 1 key ctrl+a
    sleep 0.3
    xdotool mousemove --window "$main" 219 52 click 1
    sleep 0.3
    [ -n "$(ls -A "$out")" ] && break
done
declare -A finished=()
for _ in $(seq 6000); do
    for path in "$out"/*; do
        [ -f "$path" ] && [ -z "${finished[$path]:-}" ] || continue
        finished[$path]=1
        awk -v s="$start" -v e="$(date +%s.%N)" -v n="$(basename "$path")" \
            'BEGIN { printf "done %.1f %s\n", e - s, n }'
    done
    [ "${#finished[@]}" -ge "$#" ] && [ -z "$(find "$out" -name '.partial-*')" ] && break
    sleep 0.1
done
echo "peak $(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")"
if [ "${#finished[@]}" -lt "$#" ]; then
    echo "window-batch: ${#finished[@]} of $# rows converted" >&2
    exit 1
fi
