#!/usr/bin/env bash
# Starts the real window with a film of several audio and subtitle tracks, as a person would
# use it: the row says what it will write; the track list (Ctrl+T) lists every track; the
# VobSub track, which MP4 cannot hold, is burned in; the preview then plays it with that
# subtitle drawn over the picture. Screenshots of each step go into the artifact folder.
# Usage: track-list-xvfb-test.sh MKVCONVERTER MAKE-TEST-MEDIA WINDOW-SCREENSHOT ARTIFACT-FOLDER
set -euo pipefail
source "$(dirname "$0")/window-test.sh" "$@"
program=$1 makeMedia=$2 screenshot=$3 artifacts=$4
mkdir -p "$artifacts"

"$makeMedia" --duration 20 --audio-streams 2 --audio-tag "jpn::default" --audio-tag "chi:国语" \
    --chapters 3 --subtitle-track "subrip:chi:简体中文:default" --subtitle-track "ass:eng:Signs" \
    --subtitle-track "subrip:eng:Forced:forced" --subtitle-track "dvd_subtitle:jpn" \
    "$home/电影.mkv" >/dev/null

unset XDG_CONFIG_HOME
cd "$home"
MKVCONVERTER_LANG=zh HOME="$home" "$program" 电影.mkv &
pid=$!
main=$(find_window 60 --name "^BrevoltMKV视频转换器1\.2\.1$") || fail "no main window within 60 s"

# The row: a click on its name makes it the current item; then the first common profile, MP4
# (H.264), from the chooser that the control panel's button opens; then the track list, from
# the edit menu's shortcut. All again while a loaded machine has not yet listed the row.
chooser_open() {  # a window of the program's beside the main one and the splash (400x260)
    local window
    for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [ "$window" != "$main" ] && [ "$(window_geometry "$window" | cut -d+ -f1)" != 400x260 ] &&
            return 0
    done
    return 1
}
open_tracks() {
    xdotool windowfocus --sync "$main" key ctrl+t
    find_window "$1" --name "^音轨与字幕$"
}
tracks=""
for _ in $(seq 30); do
    xdotool mousemove --window "$main" 200 124 click 1
    sleep 0.5
    xdotool mousemove $((150 + 675)) $((167 + 596)) click 1 sleep 1 mousemove 298 382 sleep 1 \
        mousemove 481 387 click 1
    for _ in $(seq 50); do
        chooser_open || break
        sleep 0.1
    done
    tracks=$(open_tracks 3) && break
done
[ -n "$tracks" ] || fail "the track list did not open"
xdotool windowfocus --sync "$tracks" key Escape
sleep 1
"$screenshot" "$artifacts/track-list-row.png" "$main"
tracks=$(open_tracks 30) || fail "the track list did not open again"
sleep 1
"$screenshot" "$artifacts/track-list.png" "$tracks"
IFS='x+' read -r _ _ left top <<<"$(window_geometry "$tracks")"

# Subtitle line N's choice: "烧录" is two entries below "保留" in its list.
burn() {
    xdotool mousemove $((left + 45)) $((top + 242 + 24 * ($1 - 1))) click 1
    sleep 0.5
    xdotool key Down Down Return
    sleep 0.5
}
# Plays the preview from its start for a few seconds, keeps the main window's picture as
# `name`, then stops it (the next play opens the file again, with the subtitle then chosen).
preview() {
    xdotool windowfocus --sync "$tracks" key Escape
    # The list lies over the preview's play button until it is gone.
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^音轨与字幕$" >/dev/null 2>&1 || break
        sleep 0.1
    done
    xdotool mousemove $((150 + 861)) $((167 + 526)) click 1
    sleep 3.3
    "$screenshot" "$artifacts/$1" "$main"
    xdotool mousemove $((150 + 790)) $((167 + 670)) click 1
    sleep 0.5
}

burn 4  # the VobSub track, which MP4 cannot hold
"$screenshot" "$artifacts/track-list-burn.png" "$tracks"
preview track-list-preview-picture.png
xdotool windowfocus --sync "$main" key ctrl+t
sleep 0.5
burn 1  # the Chinese SRT track
preview track-list-preview-text.png
echo "screenshots in $artifacts"
