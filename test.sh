#!/usr/bin/env bash
# Builds everything, tests included, and runs every test through CTest; then the same tests
# and a short fuzz run on a sanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
ensure_packages
configure_and_build
(cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)")
sanitizer_environment
configure_and_build_sanitized
cd "$SANITIZE_BUILD_DIR"
exec ctest --output-on-failure -j "$(nproc)"
