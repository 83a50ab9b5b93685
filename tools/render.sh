#!/usr/bin/env bash
# The main job: builds every plug-in, renders the demo signal through each built VST3 bundle with
# its "Default" preset through tools/host, prints a table and writes renders/<Product>.wav (32-bit
# float, as tools/host writes it: a sample above full scale keeps its value).
set -euo pipefail
source "$(dirname "$0")/setup.sh"
orvane_ensure_packages
orvane_build
host="$ORVANE_BUILD/tools/host/orvane_host"
out="$ORVANE_ROOT/renders"
mkdir -p "$out"

mapfile -t bundles < <(find "$ORVANE_BUILD/products" -type d -name '*.vst3' -path '*/VST3/*' 2>/dev/null | sort)
if [ "${#bundles[@]}" -eq 0 ]; then
    echo "No product bundles were built."
    exit 0
fi

printf '%-16s%8s%8s%12s%12s%10s\n' "product" "latency" "params" "peak in" "peak out" "rt factor"
status=0
for bundle in "${bundles[@]}"; do
    name=$(basename "$bundle" .vst3)
    "$host" "$bundle" --preset Default --row --output "$out/$name.wav" || { echo "$name: render failed"; status=1; }
done
echo "Rendered WAV files are in $out"
exit $status
