#!/usr/bin/env bash
# The real window killed outright (kill -9, the OOM killer, a power loss) while it converts
# four files, to MP4 and to MKV: no file under a final name that does not decode to its end;
# the next start removes what the killed run left and says so.
# Usage: killed-run-test.sh MKVCONVERTER MAKE-TEST-MEDIA QUALITY-BENCHMARK
set -euo pipefail
source "$(dirname "$0")/window-test.sh" "$@"
program=$1 makeMedia=$2 compare=$3
seconds=30

# The four rows come from the task list the window keeps between runs, each with its profile.
data="$home/.local/share/Brevolt/MkvConverter"
mkdir -p "$data"
{
    echo "Brevolt MkvConverter queue 1"
    for k in 0 1 2 3; do
        "$makeMedia" --duration "$seconds" --size 640x360 "$home/killed-$k.mkv" >/dev/null
        echo "[item]"
        echo "source=$home/killed-$k.mkv"
        [ $((k % 2)) = 0 ] && echo "profile=mp4-h264" || echo "profile=mkv-h264"
    done
} >"$data/queue"

unset XDG_CONFIG_HOME
start() {
    MKVCONVERTER_LANG=zh HOME="$home" "$program" 2>"$home/errors-$1.txt" &
    pid=$!
    main=$(find_window 60 --name "^BrevoltMKV视频转换器1\.2\.1$") || fail "no main window within 60 s"
}
start first
IFS='x+' read -r _ _ left top <<<"$(window_geometry "$main")"
folder="$home/Documents/Video Converter"
# Every row selected (Ctrl+A once the rows are listed), then convert.
for _ in $(seq 120); do
    xdotool mousemove $((left + 180)) $((top + 135)) click 1 key ctrl+a
    sleep 0.5
    xdotool mousemove $((left + 219)) $((top + 52)) click 1
    sleep 0.5
    [ -n "$(find "$folder" -type f 2>/dev/null | head -1)" ] && break
done
written=""
for _ in $(seq 3000); do  # a loaded machine may take long to start four encoders
    written=$(find "$folder" -type f -size +50k 2>/dev/null | head -1)
    [ -n "$written" ] && break
    sleep 0.02
done
[ -n "$written" ] || fail "the conversions did not write within 60 s"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""

leftovers=() finals=0
for path in "$folder"/* "$folder"/.[!.]*; do
    [ -f "$path" ] || continue
    name=$(basename "$path")
    if [[ $name == .partial-* ]]; then
        leftovers+=("$path")
        continue
    fi
    finals=$((finals + 1))
    source="$home/${name%%_(new)_*}"
    # Exit status 3: fewer pictures than the source.
    "$compare" "$source" "$path" >/dev/null 2>&1 || fail "$name does not decode to its end"
done
[ "${#leftovers[@]}" -gt 0 ] || fail "killed after every conversion had ended"

# The next start removes each leftover and names it.
start second
for _ in $(seq 300); do
    remaining=0
    for path in "${leftovers[@]}"; do [ -e "$path" ] && remaining=$((remaining + 1)); done
    [ "$remaining" = 0 ] && break
    sleep 0.1
done
[ "$remaining" = 0 ] || fail "$remaining leftovers still there after the next start"
for path in "${leftovers[@]}"; do
    grep -qF "Removed the unfinished output of an earlier run: $path" "$home/errors-second.txt" ||
        fail "the next start did not name $path: $(cat "$home/errors-second.txt")"
done
echo "killed while converting: $finals complete files kept, ${#leftovers[@]} leftovers removed" \
    "and named at the next start"
