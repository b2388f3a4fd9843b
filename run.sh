#!/usr/bin/env bash
# Builds the converter and starts it. Arguments go to the headless converter.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
ensure_packages
configure_and_build
bin="$BUILD_DIR/bin"
cd "$bin"
if [ $# -eq 0 ] && [ -x ./mkvconverter ]; then exec ./mkvconverter; fi
if [ -x ./mkvconverter-cli ]; then exec ./mkvconverter-cli "$@"; fi
echo "Built into $bin:"
ls -1 .
