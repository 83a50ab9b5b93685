# Sourced by the project's scripts: makes sure the system packages the build needs are present
# (installing them with apt when run as root), then sets up ccache for clones side by side.
ORVANE_PACKAGES="g++ cmake ninja-build pkg-config juce-modules-source juce-tools libsoundtouch-dev libfftw3-dev libgtest-dev libbenchmark-dev xvfb xauth x11-utils ccache fonts-dejavu-core"

orvane_missing_packages() {
    local missing=""
    for p in $ORVANE_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    echo "$missing"
}

orvane_ensure_packages() {
    local missing
    missing=$(orvane_missing_packages)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" = "0" ]; then
        echo "Installing:$missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends $missing
    else
        echo "These Debian packages are missing:$missing"
        echo "Install them with: sudo apt-get install --no-install-recommends$missing"
        exit 1
    fi
}

ORVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ORVANE_BUILD="$ORVANE_ROOT/build"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ORVANE_ROOT")}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
ORVANE_JOBS=${ORVANE_JOBS:-$(nproc 2>/dev/null || echo 4)}

orvane_build() {
    cmake -S "$ORVANE_ROOT" -B "$ORVANE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$ORVANE_BUILD" -j "$ORVANE_JOBS"
}

# The sanitizer builds, both with clang. `orvane_configure_sanitized` (or `... address`) sets up
# build-asan/: AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage, built once for
# both the sanitized test suites (tools/sanitize.sh) and the fuzz targets (fuzz/run.sh). It holds
# every framework test, the fixture, the testbed and the products ORVANE_SANITIZE_PRODUCTS adds
# (folders under products/, e.g. "kalvo tobrin"); mirret, which the fuzz targets run on, is always
# among them. That keeps the stage near 12 minutes of an 8-core CI machine however many products
# there are. The benchmarks are left out.
# `orvane_configure_sanitized thread` sets up build-tsan/: ThreadSanitizer, for the same framework
# tests, fixture and testbed, and the products (ORVANE_TSAN_PRODUCTS, by default every folder under
# products/: each runs JUCE's parameter-state timer and its own links or timers on its message
# thread beside the host's threads that create, restore and close it). The benign reports are
# suppressed by tools/tsan.supp, one line each with its reason; any other report ends its program
# with exit code 66, which fails its test (a bundle's report fails the host's run).
ORVANE_SANITIZE_PACKAGES="clang-14 libclang-rt-14-dev"
ORVANE_TSAN_PRODUCTS_DEFAULT="$(cd "$ORVANE_ROOT/products" && for d in */; do [ -f "$d/CMakeLists.txt" ] && printf '%s ' "${d%/}"; done)"
orvane_configure_sanitized() {
    local mode="${1:-address}" products sanitizers
    ORVANE_PACKAGES="$ORVANE_PACKAGES $ORVANE_SANITIZE_PACKAGES" orvane_ensure_packages
    case "$mode" in
        address)
            ORVANE_BUILD="$ORVANE_ROOT/build-asan"
            products="mirret ${ORVANE_SANITIZE_PRODUCTS:-}"
            sanitizers=(-DORVANE_BUILD_FUZZ=ON)
            ;;
        thread)
            ORVANE_BUILD="$ORVANE_ROOT/build-tsan"
            products="${ORVANE_TSAN_PRODUCTS:-$ORVANE_TSAN_PRODUCTS_DEFAULT}"
            sanitizers=(-DORVANE_BUILD_FUZZ=OFF -DORVANE_SANITIZERS=thread)
            ;;
        *)
            echo "orvane_configure_sanitized: no sanitizer mode \"$mode\" (address or thread)" >&2
            return 2
            ;;
    esac
    products=$(echo $products | tr ' ' '\n' | sort -u | paste -sd ';')
    cmake -S "$ORVANE_ROOT" -B "$ORVANE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 "${sanitizers[@]}" \
        -DORVANE_BUILD_TESTS=ON -DORVANE_BUILD_BENCH=OFF "-DORVANE_PRODUCTS=$products" >/dev/null
    if [ "$mode" = thread ]; then
        export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$ORVANE_ROOT/tools/tsan.supp}"
    else
        export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}"
        export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    fi
}

# The real-host check (tools/dawcheck.sh): Ardour 7, run headless, and numpy for its comparer.
ORVANE_DAWCHECK_PACKAGES="ardour python3-numpy"

# Starts a private X server for editor tests when there is no display. Xvfb picks a free display
# number itself (-displayfd) and writes it once it accepts connections; the server must then answer
# within a few seconds, or this fails with Xvfb's own words. JUCE aborts under a bare server unless
# the window-manager atoms exist, so they are created on the root window first.
orvane_start_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local folder number=""
    folder=$(mktemp -d "${TMPDIR:-/tmp}/orvane-xvfb.XXXXXX")
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$folder/display" >"$folder/log" 2>&1 &
    ORVANE_XVFB_PID=$!
    trap 'kill $ORVANE_XVFB_PID 2>/dev/null || true' EXIT
    for _ in $(seq 1 100); do
        # The number is written in one line, newline included, when the server is ready.
        if [ -s "$folder/display" ] && [ -z "$(tail -c 1 "$folder/display")" ]; then
            number=$(head -n 1 "$folder/display")
            break
        fi
        kill -0 "$ORVANE_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    if [ -n "$number" ]; then
        export DISPLAY=":$number"
        for _ in $(seq 1 50); do
            xprop -root >/dev/null 2>&1 && break
            sleep 0.1
        done
    fi
    if [ -z "$number" ] || ! xprop -root >/dev/null 2>&1 \
        || ! xprop -root -f WM_PROTOCOLS 32a -set WM_PROTOCOLS WM_DELETE_WINDOW \
        || ! xprop -root -f WM_STATE 32a -set WM_STATE WM_STATE \
        || ! xprop -root -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_ABOVE; then
        echo "orvane_start_display: Xvfb gave no usable display${number:+ (:$number did not answer)}. Its output:" >&2
        cat "$folder/log" >&2
        kill "$ORVANE_XVFB_PID" 2>/dev/null || true
        rm -rf "$folder"
        unset DISPLAY
        return 1
    fi
    rm -rf "$folder"
}
