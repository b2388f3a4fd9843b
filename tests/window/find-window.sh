# Sourced by the window tests.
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
