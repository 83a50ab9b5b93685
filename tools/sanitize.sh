#!/usr/bin/env bash
# Builds the sanitizer build (build-asan/: clang, AddressSanitizer and UndefinedBehaviorSanitizer;
# see orvane_configure_sanitized in tools/setup.sh) and runs its test suites: every framework test,
# the fixture, the testbed and Mirret, plus the products ORVANE_SANITIZE_PRODUCTS names, editors
# under Xvfb. A sanitizer report fails its test.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
orvane_configure_sanitized
cmake --build "$ORVANE_BUILD" -j "$ORVANE_JOBS"
orvane_start_display
cd "$ORVANE_BUILD"
ctest --output-on-failure -j "$ORVANE_JOBS" --timeout 900
