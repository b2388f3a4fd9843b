#!/usr/bin/env bash
# Builds everything, tests included, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
ensure_packages
configure_and_build
cd "$BUILD_DIR"
exec ctest --output-on-failure -j "$(nproc)"
