#!/usr/bin/env bash
# Starts the real window with files on its command line, as a file manager's "open with" does:
# the MP4 file is refused with a message, the Matroska file becomes the first
# row, whose thumbnail opens the media information window.
# Usage: command-line-files-test.sh MKVCONVERTER MAKE-TEST-MEDIA WINDOW-SCREENSHOT ARTIFACT-FOLDER
set -euo pipefail
source "$(dirname "$0")/window-test.sh" "$@"
program=$1 makeMedia=$2 screenshot=$3 artifacts=$4
mkdir -p "$artifacts"

"$makeMedia" --duration 1 "$home/片段.mkv" >/dev/null
"$makeMedia" --duration 1 "$home/clip.mp4" >/dev/null

unset XDG_CONFIG_HOME
cd "$home"
MKVCONVERTER_LANG=zh HOME="$home" "$program" 片段.mkv clip.mp4 &
pid=$!

title="^BrevoltMKV视频转换器1\.2\.1$"
main=$(find_window 60 --name "$title") || fail "no main window within 60 s"
# A message box carries the program's title too.
other() {
    xdotool search --onlyvisible --name "$title" 2>/dev/null | grep -vx "$main" | head -1 || true
}
for _ in $(seq 600); do
    box=$(other)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "clip.mp4 was not refused within 60 s"
"$screenshot" "$artifacts/command-line-refused.png"
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 100); do [ -z "$(other)" ] && break; sleep 0.1; done
[ -z "$(other)" ] || fail "the message did not close"

# The first row's thumbnail: nothing answers there until the row exists.
info=""
for _ in $(seq 120); do
    xdotool mousemove --window "$main" 50 134 click 1
    info=$(xdotool search --onlyvisible --name "^媒体文件信息$" 2>/dev/null | head -1 || true)
    [ -n "$info" ] && break
    sleep 0.5
done
[ -n "$info" ] || fail "no row for 片段.mkv within 60 s"
sleep 0.5
"$screenshot" "$artifacts/command-line-files.png"
echo "clip.mp4 refused, 片段.mkv listed; screenshots in $artifacts"
