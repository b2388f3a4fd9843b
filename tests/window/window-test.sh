# Sourced by the window tests, with the test's arguments: runs the test on an X server of its
# own, gives it a scratch home folder "$home" and a fail function, and ends the window program
# whose process id the test keeps in "$pid" when the test ends, however it ends.
# Usage: source "$(dirname "$0")/window-test.sh" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/on-own-x-server.sh" "$@"
home=$(mktemp -d)
# The task list the window keeps between runs lives below the scratch home too.
unset XDG_DATA_HOME
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# find_window SECONDS SEARCH-WORDS...: prints the first visible window that `xdotool search`
# finds with the words, trying again until SECONDS have passed; fails when none showed up.
# A search dies with BadWindow when a window closes while it looks (the splash does when the
# main window opens), so each try is one search without --sync.
find_window() {
    local deadline=$((SECONDS + $1)) found
    shift
    while :; do
        found=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1) || true
        [ -n "$found" ] && echo "$found" && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# window_geometry WINDOW: its size and place on the screen as "WIDTHxHEIGHT+X+Y".
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print w "x" h "+" x "+" y}'
}
