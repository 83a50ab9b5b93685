#!/usr/bin/env bash
# Builds and runs the benchmarks (by hand; never a pass/fail test). Extra arguments go to Google
# Benchmark, e.g. --benchmark_filter=Compressor
set -euo pipefail
source "$(dirname "$0")/setup.sh"
orvane_ensure_packages
orvane_build -DORVANE_BUILD_BENCH=ON
"$ORVANE_BUILD/bench/orvane_bench" "$@"
