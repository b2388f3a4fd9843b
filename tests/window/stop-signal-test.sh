#!/usr/bin/env bash
# The real window stopped while it converts, by a shutdown (SIGTERM: status 143) or by the
# loss of its display (the X server dies: status 1); either way the output written so far is
# kept as a valid, shorter file rather than one without its index.
# Usage: stop-signal-test.sh MKVCONVERTER MKVCONVERTER-CLI MAKE-TEST-MEDIA [term|display]
set -euo pipefail
source "$(dirname "$0")/window-test.sh" "$@"
program=$1 cli=$2 makeMedia=$3 how=${4:-term}

"$makeMedia" --duration 60 --size 1280x720 "$home/long.mkv" >/dev/null
unset XDG_CONFIG_HOME
MKVCONVERTER_LANG=zh HOME="$home" "$program" "$home/long.mkv" &
pid=$!
main=$(find_window 60 --name "^BrevoltMKV视频转换器1\.2\.1$") || fail "no main window within 60 s"
IFS='x+' read -r _ _ left top <<<"$(window_geometry "$main")"
at() { xdotool mousemove $((left + $1)) $((top + $2)) "${@:3}"; }

# The row, once it is listed: its name selects it and makes it the current item.
for _ in $(seq 120); do
    at 180 135 click 1
    sleep 0.5
    [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$main")" ] && break
    at 681 596 click 1  # the chooser opens once a row is current
done
chooser=""
for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$window" != "$main" ] && chooser=$window
done
[ -n "$chooser" ] || fail "the profile chooser did not open"
IFS='x+' read -r _ _ cx cy <<<"$(window_geometry "$chooser")"
# Pointing at the first category lists its profiles; the first one is taken.
xdotool mousemove $((cx + 60)) $((cy + 41))
sleep 1
xdotool mousemove $((cx + 200)) $((cy + 41))
sleep 0.3
xdotool mousemove $((cx + 245)) $((cy + 47)) click 1
sleep 0.5
at 219 52 click 1  # convert

folder="$home/Documents/Video Converter"
output=""
for _ in $(seq 600); do
    output=$(find "$folder" -name 'long.mkv_(new)_*' -size +100k 2>/dev/null | head -1)
    [ -n "$output" ] && break
    sleep 0.1
done
[ -n "$output" ] || fail "the conversion did not write within 60 s"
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
probe=$("$cli" probe "$output" 2>&1) || fail "the kept output does not open: $probe"
grep -q "Video: h264" <<<"$probe" || fail "the kept output has no video: $probe"
echo "stopped by $how while converting: status $status, $(basename "$output") kept and valid"
