#!/usr/bin/env bash
# Without arguments: builds the window and starts it. With arguments: builds the headless
# converter and runs it with them.
set -euo pipefail
caller="$PWD"
cd "$(dirname "$0")"
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display for the window; the headless converter works without one: ./run.sh profiles, ./run.sh convert -p mp4-h264 clip.mkv" >&2
    exit 1
fi
source tools/setup.sh
ensure_packages >&2
bin="$PWD/$BUILD_DIR/bin"
if [ $# -eq 0 ]; then
    configure_and_build --target mkvconverter >&2
    cd "$caller"
    exec "$bin/mkvconverter"
fi
# Only the programs; the build's own lines go to standard error so that standard output is
# the converter's alone.
configure_and_build --target mkvconverter-cli >&2
# File names on the command line are the caller's, relative to where it stands.
cd "$caller"
exec "$bin/mkvconverter-cli" "$@"
