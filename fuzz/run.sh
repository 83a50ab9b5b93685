#!/usr/bin/env bash
# fuzz/run.sh TARGET SECONDS   runs one fuzz target (or "all": each in turn) for that long.
#
# Builds the fuzz build (clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer;
# only JUCE, the framework and the product the entries run on) in build-fuzz/, writes the seeds
# (the products' presets and chain definitions, the state blobs of the product's factory presets,
# impulse responses in every format the loader reads), and fuzzes with the kept corpus in
# build-fuzz/corpus/TARGET. A crash, hang or sanitizer report stops the run with its input in
# build-fuzz/artifacts/: fix the cause and keep the input under fuzz/regressions/TARGET/, where the
# normal test suite runs it. Prints the executions each target ran; exits non-zero on a finding.
#
# Targets: state_blob user_preset chain_document chain_mutation impulse_response
# (eq_preset joins them once the EQ document loader exists).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TARGETS="state_blob user_preset chain_document chain_mutation impulse_response"
if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]] || { [ "$1" != all ] && ! [[ " $TARGETS " == *" $1 "* ]]; }; then
    echo "usage: fuzz/run.sh TARGET|all SECONDS   (targets: $TARGETS)" >&2
    exit 2
fi
[ "$1" = all ] && RUN="$TARGETS" || RUN="$1"
SECONDS_EACH=$2

source "$ROOT/tools/setup.sh"
ORVANE_PACKAGES="$ORVANE_PACKAGES clang-14 libclang-rt-14-dev"
orvane_ensure_packages

BUILD="$ROOT/build-fuzz"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DORVANE_BUILD_FUZZ=ON -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF -DORVANE_BUILD_PLUGINS=OFF \
    -DORVANE_PRODUCTS=mirret >/dev/null
cmake --build "$BUILD" -j "$ORVANE_JOBS" --target orvane_fuzz

SEEDS="$BUILD/seeds"
rm -rf "$SEEDS"
mkdir -p "$SEEDS"/{user_preset,chain_document,chain_mutation}
"$BUILD/fuzz/orvane_fuzz_seeds" "$SEEDS"
find "$ROOT/products" "$ROOT/tests/testproduct" -name '*.preset' -exec cp {} "$SEEDS/user_preset/" \;
find "$ROOT/products" "$ROOT/tests/testproduct" -name '*.mmp' -exec cp {} "$SEEDS/chain_document/" \;
cp "$SEEDS"/chain_document/* "$SEEDS/chain_mutation/"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
summary=""
for target in $RUN; do
    corpus="$BUILD/corpus/$target"
    mkdir -p "$corpus" "$BUILD/artifacts"
    log="$BUILD/fuzz-$target.log"
    echo "== fuzz $target for ${SECONDS_EACH} s"
    set +e
    # One process, a bounded time; an input running longer than 10 s counts as a hang; a 1 MiB
    # input limit covers every state blob, preset and chain definition a product writes.
    (cd "$BUILD" && "$BUILD/fuzz/fuzz_$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=3072 \
        -max_len=1048576 -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$target-" \
        "$corpus" "$SEEDS/$target" "$ROOT/fuzz/regressions/$target") >"$log" 2>&1
    code=$?
    set -e
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    summary="$summary$target: ${runs:-?} executions, exit $code"$'\n'
    if [ $code -ne 0 ]; then
        status=1
        echo "fuzz $target found a fault (exit $code):"
        grep -E "ERROR|runtime error|SUMMARY|fuzz:|Test unit written|deadly signal|timeout" "$log" | head -20 || true
        echo "(whole log: $log)"
    fi
done
echo "== fuzz executions"
printf "%s" "$summary"
exit $status
