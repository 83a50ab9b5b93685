#!/usr/bin/env bash
# Checks every built VST3 bundle in a real host: renders the same signal through Ardour 7 headless
# and through tools/host, moves a parameter through Ardour, saves and reloads the session, and fails
# on a level, a null, a parameter or a state that differs (see tools/dawcheck/dawcheck.py). Builds first.
#   bash tools/dawcheck.sh [-j JOBS] [Product ...]     e.g. bash tools/dawcheck.sh brelo "Brelo FX"
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ORVANE_PACKAGES="$ORVANE_PACKAGES $ORVANE_DAWCHECK_PACKAGES" orvane_ensure_packages
orvane_build
# JUCE inside the plug-ins opens a display even without an editor (":0.0" when none is set): give
# them a private one, so a server that comes or goes elsewhere can't break a render
orvane_start_display
/usr/bin/python3 "$ORVANE_ROOT/tools/dawcheck/dawcheck.py" "$ORVANE_BUILD" "$@"
