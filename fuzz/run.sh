#!/usr/bin/env bash
# fuzz/run.sh TARGET SECONDS   runs one fuzz target (or "all": each in turn) for that long.
#
# Builds the fuzz targets in the sanitizer build (build-asan/: clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer; see orvane_configure_sanitized in tools/setup.sh), writes the seeds
# (the products' presets and chain definitions, the state blobs of the product's factory presets,
# impulse responses in every format the loader reads), and fuzzes with the kept corpus in
# build-asan/corpus/TARGET. A crash, hang or sanitizer report stops the run with its input in
# build-asan/artifacts/: fix the cause and keep the input under fuzz/regressions/TARGET/, where the
# normal test suite runs it. Prints the executions each target ran; exits non-zero on a finding.
#
# Targets: state_blob user_preset chain_document chain_mutation impulse_response eq_preset
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TARGETS="state_blob user_preset chain_document chain_mutation impulse_response eq_preset"
if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]] || { [ "$1" != all ] && ! [[ " $TARGETS " == *" $1 "* ]]; }; then
    echo "usage: fuzz/run.sh TARGET|all SECONDS   (targets: $TARGETS)" >&2
    exit 2
fi
[ "$1" = all ] && RUN="$TARGETS" || RUN="$1"
SECONDS_EACH=$2
# ORVANE_FUZZ_RUNS="target=N ..." runs those targets for N inputs from a fixed seed and an empty
# corpus instead of for a time: the same inputs on every machine, so a run that passed once passes
# again (CI uses this; a time-bounded run explores further but differently each time).
FIXED_RUNS="${ORVANE_FUZZ_RUNS:-}"

source "$ROOT/tools/setup.sh"
orvane_configure_sanitized
BUILD="$ORVANE_BUILD"
cmake --build "$BUILD" -j "$ORVANE_JOBS" --target orvane_fuzz

SEEDS="$BUILD/seeds"
rm -rf "$SEEDS"
mkdir -p "$SEEDS"/{user_preset,chain_document,chain_mutation}
"$BUILD/fuzz/orvane_fuzz_seeds" "$SEEDS"
find "$ROOT/products" "$ROOT/tests/testproduct" -name '*.preset' -exec cp {} "$SEEDS/user_preset/" \;
find "$ROOT/products" "$ROOT/tests/testproduct" -name '*.mmp' -exec cp {} "$SEEDS/chain_document/" \;
cp "$SEEDS"/chain_document/* "$SEEDS/chain_mutation/"
# The EQ documents are the presets that hold band entries.
mkdir -p "$SEEDS/eq_preset"
grep -rl --include='*.preset' 'bandType' "$ROOT/products" | xargs -r cp -t "$SEEDS/eq_preset/"
# A dictionary for the byte-level chain target: every tag and attribute name of the identifier set.
grep -o 'Identifier [A-Za-z0-9_]* *{ *"[^"]*"' "$ROOT/framework/identifiers/ChainIds.h" | sed 's/.*{ *\("[^"]*"\)/\1/' \
    | sort -u >"$SEEDS/chain.dict"

status=0
failed=0
summary=""
for target in $RUN; do
    corpus="$BUILD/corpus/$target"
    log="$BUILD/fuzz-$target.log"
    options=()
    [ "$target" = chain_document ] && options=(-dict="$SEEDS/chain.dict")
    runs_for=$(printf '%s\n' $FIXED_RUNS | sed -n "s/^$target=\([0-9][0-9]*\)\$/\1/p")
    if [ -n "$runs_for" ]; then
        corpus="$BUILD/corpus-fixed/$target"
        rm -rf "$corpus"
        options+=(-runs="$runs_for" -seed=1)
        echo "== fuzz $target for $runs_for inputs from seed 1"
    else
        options+=(-max_total_time="$SECONDS_EACH")
        echo "== fuzz $target for ${SECONDS_EACH} s"
    fi
    mkdir -p "$corpus" "$BUILD/artifacts"
    set +e
    # One process, a bounded time; an input running longer than 10 s counts as a hang. Inputs grow
    # up to the largest seed's size.
    (cd "$BUILD" && "$BUILD/fuzz/fuzz_$target" -timeout=10 -rss_limit_mb=3072 \
        -print_final_stats=1 "${options[@]}" -artifact_prefix="$BUILD/artifacts/$target-" \
        "$corpus" "$SEEDS/$target" "$ROOT/fuzz/regressions/$target") >"$log" 2>&1
    code=$?
    set -e
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    summary="$summary$target: ${runs:-?} executions, exit $code"$'\n'
    if [ $code -ne 0 ]; then
        status=1
        failed=$((failed + 1))
        echo "fuzz $target found a fault (exit $code):"
        grep -E "ERROR|runtime error|SUMMARY|fuzz:|Test unit written|deadly signal|timeout" "$log" | head -20 || true
        echo "(whole log: $log)"
    fi
done
echo "== fuzz executions"
printf "%s" "$summary"
count=$(echo $RUN | wc -w)
echo "fuzz: $((count - failed)) passed, $failed failed"
exit $status
