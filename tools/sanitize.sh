#!/usr/bin/env bash
# Builds the framework and product test suites with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ and runs them (CTest, editors under Xvfb). A sanitizer report fails its test.
# Every framework test runs; of the products, the fixture, the testbed and those named by
# ORVANE_SANITIZE_PRODUCTS (folders under products/, default: mirret kalvo), so the stage keeps to
# its share of the CI time as products are added.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
orvane_ensure_packages
ORVANE_BUILD="$ORVANE_ROOT/build-asan"
products="${ORVANE_SANITIZE_PRODUCTS:-mirret kalvo}"
orvane_build -DORVANE_BUILD_TESTS=ON -DORVANE_BUILD_BENCH=OFF -DORVANE_SANITIZERS=address,undefined \
    "-DORVANE_PRODUCTS=${products// /;}"
orvane_start_display
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$ORVANE_BUILD"
# As in tools/test.sh, a case that fails runs once more (rare X races under the bare display); a
# sanitizer report fails both times.
ctest --output-on-failure -j "$ORVANE_JOBS" --timeout 900 --repeat until-pass:2
