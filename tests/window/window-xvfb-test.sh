#!/usr/bin/env bash
# Starts the real window on its own X server, in Chinese and in English, checks the splash and
# the main window as the window system sees them, and saves screenshots of both and of the
# profile chooser.
# Usage: window-xvfb-test.sh MKVCONVERTER WINDOW-SCREENSHOT ARTIFACT-FOLDER
set -euo pipefail
source "$(dirname "$0")/window-test.sh" "$@"
program=$1 screenshot=$2 artifacts=$3
mkdir -p "$artifacts"

# Runs the window in one language (zh or en) with the title it must show.
check_window() {
    local language=$1 title=$2
    MKVCONVERTER_LANG=$language HOME="$home" "$program" &
    pid=$!

    # The splash is the program's first visible window.
    splash=$(find_window 60 --pid "$pid") || fail "no splash window within 60 s"
    if [ "$language" = zh ]; then "$screenshot" "$artifacts/splash.png" "$splash"; fi
    splashGeometry=$(window_geometry "$splash")
    [ "${splashGeometry%%+*}" = 400x260 ] || fail "splash is $splashGeometry, not 400x260"
    [ "$splashGeometry" = "400x260+440+382" ] || fail "splash not centred: $splashGeometry"

    main=$(find_window 60 --name "^${title//./\\.}$") ||
        fail "no main window titled '$title' within 60 s"
    shown=$(xprop -id "$main" _NET_WM_NAME | sed 's/^[^"]*"\(.*\)"$/\1/')
    [ "$shown" = "$title" ] || fail "title is '$shown'"
    mainGeometry=$(window_geometry "$main")
    [ "${mainGeometry%%+*}" = 980x690 ] || fail "main window is $mainGeometry, not 980x690"
    [ "$mainGeometry" = "980x690+150+167" ] || fail "main window not centred: $mainGeometry"
    # Fixed: the window manager is told it cannot be resized.
    xprop -id "$main" WM_NORMAL_HINTS | grep -q "program specified minimum size: 980 by 690" ||
        fail "no fixed minimum size"
    xprop -id "$main" WM_NORMAL_HINTS | grep -q "program specified maximum size: 980 by 690" ||
        fail "no fixed maximum size"
    # Give the first paint time to land before the picture is taken.
    sleep 1
    suffix=""
    [ "$language" = zh ] || suffix="-$language"
    "$screenshot" "$artifacts/main-window$suffix.png" "$main"
    [ -d "$home/Documents/Video Converter" ] || fail "the output folder was not made"

    # The profile chooser, opened with the control panel's button, a category pointed at.
    xdotool mousemove $((150 + 675)) $((167 + 596)) click 1
    chooser=""
    for _ in $(seq 100); do
        for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            [ "$window" != "$main" ] && [ "$(window_geometry "$window" | cut -d+ -f1)" != 400x260 ] &&
                chooser=$window
        done
        [ -n "$chooser" ] && break
        sleep 0.1
    done
    [ -n "$chooser" ] || fail "the chooser did not open"
    chooserGeometry=$(window_geometry "$chooser")
    IFS='x+' read -r width height left top <<<"$chooserGeometry"
    xdotool mousemove $((left + 60)) $((top + 60))
    sleep 1
    "$screenshot" "$artifacts/chooser$suffix.png" "$chooser"
    echo "$language: splash $splashGeometry, main window $mainGeometry, chooser $chooserGeometry"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
}

unset XDG_CONFIG_HOME
check_window zh "BrevoltMKV视频转换器1.2.1"
check_window en "Brevolt MKV Video Converter 1.2.1"
echo "screenshots in $artifacts"
