#!/usr/bin/env bash
# tools/sanitize.sh [address|thread]   builds a sanitizer build and runs its test suites, editors
# under a private X server; a sanitizer report fails its test (see orvane_configure_sanitized in
# tools/setup.sh).
#   address (the default): build-asan/, clang with AddressSanitizer and UndefinedBehaviorSanitizer:
#     every framework test, the fixture, the testbed and Mirret, plus the products
#     ORVANE_SANITIZE_PRODUCTS names.
#   thread: build-tsan/, clang with ThreadSanitizer: every framework test, the fixture, the testbed
#     and every product (ORVANE_TSAN_PRODUCTS names fewer), their bundles run by the host, whose
#     threads are not the plug-in's message thread: among them each product's lifecycle check
#     (instances created, moved, given a program and a state, and closed from the host's thread).
set -euo pipefail
source "$(dirname "$0")/setup.sh"
mode="${1:-address}"
orvane_configure_sanitized "$mode"
cmake --build "$ORVANE_BUILD" -j "$ORVANE_JOBS"
orvane_start_display
cd "$ORVANE_BUILD"
left_out=()
# The thread mode is for the threads' reports. Its build lands a slider's drag one float step off
# the parameter's step (the skewed range's round trip rounds the other way there), which the one
# check of exact landing sees: that check is left to the other builds. Two single-threaded checks
# that the sanitizer slows past their time limits are left to the other builds too: the asset
# generator's film-strip run (the generator is a build tool, more than 2 minutes instrumented) and
# Zintor's restore of every linked switch (104 cases of renders, more than 5 minutes); Zintor's
# restores on the host's thread still run here, in its lifecycle check.
[ "$mode" = thread ] && left_out=(-E '^(ParameterClasses\.AnAttachedSliderStepsWhenDraggedAndLeavesTheHostsValueAlone|GeneratedAssets\.FilmStripFramesCarryTheirIndexInvisiblyAtTheirCentre|ZintorInstances\.ARestoredStateKeepsItsLinkedSwitchesAsSaved)$')
ctest --output-on-failure -j "$ORVANE_JOBS" --timeout 900 "${left_out[@]}"
