#!/usr/bin/env bash
# Fuzzes the headless converter: builds the sanitizer configuration and runs fuzz-campaign on
# it. Arguments go to fuzz-campaign and override the defaults below, e.g.
#   tools/fuzz/fuzz.sh --seed 7 --probes 500 --converts 50 --jobs 4
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup.sh
ensure_packages
sanitizer_environment
configure_and_build_sanitized --target fuzz-campaign mkvconverter-cli
exec "$SANITIZE_BUILD_DIR/bin/fuzz-campaign" --cli "$SANITIZE_BUILD_DIR/bin/mkvconverter-cli" \
    --work "$SANITIZE_BUILD_DIR/fuzz" --seed 1 --probes 10000 --converts 1000 --catalogs 1000 \
    --jobs 6 "$@"
