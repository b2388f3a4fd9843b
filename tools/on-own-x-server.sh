# Sourced at the top of a script that needs an X server: unless the script already runs on one
# of its own, runs it again on a new one (tools/with-xvfb.sh, 1280 x 1024) with the same
# arguments, in place of this process.
# Usage: source tools/on-own-x-server.sh "$@"
if [ -z "${INSIDE_XVFB:-}" ]; then
    export INSIDE_XVFB=1
    exec "$(dirname "${BASH_SOURCE[0]}")/with-xvfb.sh" -screen 1280x1024x24 "$0" "$@"
fi
