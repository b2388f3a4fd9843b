#!/usr/bin/env bash
# Builds the converter and starts it. Arguments go to the headless converter.
set -euo pipefail
caller="$PWD"
cd "$(dirname "$0")"
source tools/setup.sh
ensure_packages >&2
# Only the programs; the build's own lines go to standard error so that standard output is
# the converter's alone.
configure_and_build --target mkvconverter-cli >&2
bin="$PWD/$BUILD_DIR/bin"
# File names on the command line are the caller's, relative to where it stands.
cd "$caller"
exec "$bin/mkvconverter-cli" "$@"
