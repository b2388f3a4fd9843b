#!/usr/bin/env bash
# Runs a command on an X server of its own. The server picks a free display itself, so runs
# started at the same moment never take the same one.
# Usage: tools/with-xvfb.sh [-screen WIDTHxHEIGHTxDEPTH] COMMAND [ARGUMENTS...]
set -euo pipefail
screen=1280x1024x24
if [ "${1:-}" = -screen ]; then
    screen=$2
    shift 2
fi
work=$(mktemp -d)
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"
# -noreset: by default the server starts over whenever its last client leaves (each xdotool
# call, a window program the test ends), and a client connecting meanwhile is refused.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" 2>"$work/log" &
server=$!
# The server writes its display number once it accepts connections; EOF if it failed.
read -r number <"$work/display" || true
if [ -z "${number:-}" ]; then
    echo "with-xvfb: the X server did not start:" >&2
    cat "$work/log" >&2
    exit 1
fi
status=0
# XVFB_PID lets a test take the server away from under its program.
DISPLAY=":$number" XVFB_PID="$server" "$@" || status=$?
exit "$status"
