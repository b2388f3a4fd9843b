#!/usr/bin/env bash
# The real window stopped while it converts four files at once, by a shutdown (SIGTERM: status
# 143) or by the loss of its display (the X server dies: status 1); either way each output
# written so far is kept as a valid, shorter file rather than one without its index, and
# nothing half-written stays.
# Usage: stop-signal-test.sh MKVCONVERTER MKVCONVERTER-CLI MAKE-TEST-MEDIA [term|display]
set -euo pipefail
source "$(dirname "$0")/window-test.sh" "$@"
program=$1 cli=$2 makeMedia=$3 how=${4:-term}

# Four conversions at once, as the saved setting asks.
mkdir -p "$home/.config/Brevolt"
printf '[Convert]\nAtOnce=4\n' >"$home/.config/Brevolt/MkvConverter.conf"
sources=()
for n in 1 2 3 4; do
    "$makeMedia" --duration 60 --size 960x540 "$home/long$n.mkv" >/dev/null
    sources+=("$home/long$n.mkv")
done
unset XDG_CONFIG_HOME
MKVCONVERTER_LANG=zh HOME="$home" "$program" "${sources[@]}" &
pid=$!
main=$(find_window 60 --name "^BrevoltMKV视频转换器1\.2\.1$") || fail "no main window within 60 s"
IFS='x+' read -r _ _ left top <<<"$(window_geometry "$main")"
at() { xdotool mousemove $((left + $1)) $((top + $2)) "${@:3}"; }

# The profile chooser, once it opens: its first category's first profile is taken, which goes
# to the selected rows.
chooser_window() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [ "$window" != "$main" ] && echo "$window" && return 0
    done
    return 1
}
take_first_profile() {
    local chooser cx cy
    chooser=$(chooser_window) || fail "the profile chooser did not open"
    IFS='x+' read -r _ _ cx cy <<<"$(window_geometry "$chooser")"
    # Pointing at the first category lists its profiles; the first one is taken.
    xdotool mousemove $((cx + 60)) $((cy + 41))
    sleep 1
    xdotool mousemove $((cx + 200)) $((cy + 41))
    sleep 0.3
    xdotool mousemove $((cx + 245)) $((cy + 47)) click 1
    sleep 0.5
    ! chooser_window >/dev/null || fail "the profile chooser stayed open"
}

# The fourth row, once it is listed: its name makes it the current item, and the chooser
# opens for it.
for _ in $(seq 120); do
    at 180 291 click 1
    sleep 0.5
    at 681 596 click 1  # the chooser opens once a row is current
    sleep 0.5
    chooser_window >/dev/null && break
done
take_first_profile
# Every row selected, and the profile given to all of them.
at 180 135 click 1
xdotool key ctrl+a
sleep 0.3
at 681 596 click 1
for _ in $(seq 20); do chooser_window >/dev/null && break; sleep 0.2; done
take_first_profile
at 219 52 click 1  # convert

# All four write at once, one of them past its first 100 KB, when the stop comes.
folder="$home/Documents/Video Converter"
writing=0
for _ in $(seq 600); do
    writing=$(find "$folder" -name '.partial-*' 2>/dev/null | wc -l)
    if [ "$writing" -eq 4 ] && [ -n "$(find "$folder" -name '.partial-*' -size +100k)" ]; then
        break
    fi
    sleep 0.1
done
[ "$writing" -eq 4 ] || fail "$writing conversions wrote at once within 60 s, not 4"
if [ "$how" = display ]; then
    kill -KILL "$XVFB_PID"
    expected=1
else
    kill -TERM "$pid"
    expected=143
fi
status=0
timeout 60 tail --pid="$pid" -f /dev/null || fail "the window did not end within 60 s ($how)"
wait "$pid" || status=$?
pid=""
[ "$status" = "$expected" ] || fail "exit status $status, not $expected ($how)"
# Each conversion kept a valid, shorter file or none; nothing stays half-written.
left_over=$(find "$folder" -name '.partial-*')
[ -z "$left_over" ] || fail "half-written files stayed: $left_over"
kept=0
for output in "$folder"/long*.mkv_\(new\)_*; do
    [ -e "$output" ] || continue
    probe=$("$cli" probe "$output" 2>&1) || fail "$(basename "$output") does not open: $probe"
    grep -q "Video: h264" <<<"$probe" || fail "$(basename "$output") has no video: $probe"
    kept=$((kept + 1))
done
[ "$kept" -ge 1 ] || fail "no output was kept ($how)"
echo "stopped by $how during four conversions: status $status, $kept valid outputs kept"
