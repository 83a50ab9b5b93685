#!/usr/bin/env bash
# Builds everything and runs the whole test suite (CTest), under a private X server when there is
# no display. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
orvane_ensure_packages
orvane_build -DORVANE_BUILD_TESTS=ON
orvane_start_display
cd "$ORVANE_BUILD"
ctest --output-on-failure -j "$ORVANE_JOBS" --timeout 600
