#!/usr/bin/env bash
# The real-window test (EndToEnd.Window, dev build) RUNS times in a row on a loaded machine: twice
# as many busy loops as the machine has cores run meanwhile. Stops at the first failed run; the
# loops end with the script, and by themselves once the time allowed for every run has passed.
# Usage: e2e-window-load.sh [RUNS]   (20 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
# A loaded run takes a few minutes; the test's own limit is 900 s.
budget=$((runs * 900))

cmake --preset dev >/dev/null
cmake --build --preset dev --target mages gamedata screen_pixels
source scripts/test-env.sh
source scripts/busy-loops.sh

start_busy_loops $(($(nproc) * 2)) "$budget"
echo "window-load: ${#busy_loops[@]} busy loops, $runs runs"

started=$SECONDS
timeout "$budget" ctest --test-dir build/dev -R '^EndToEnd\.Window$' --output-on-failure --repeat "until-fail:$runs"
echo "window-load: $runs runs passed in $((SECONDS - started)) s, load average $(cut -d' ' -f1-3 /proc/loadavg)"
