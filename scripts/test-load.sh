#!/usr/bin/env bash
# The dev suite RUNS times in a row (once by default) with `ctest -j$(nproc)` on a busy machine:
# LOOPS_PER_CORE busy loops a core (two by default) run meanwhile, so that with the suite's own
# processes two loops a core make the machine about three times as busy and four about five times.
# After each run, the ten tests nearest their time limits (scripts/test-margins.sh). Ends with 1
# when a run failed. Not part of the suite: a loaded run takes many minutes.
# Usage: test-load.sh [LOOPS_PER_CORE] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
loops_per_core=${1:-2}
runs=${2:-1}
source scripts/busy-loops.sh

cmake --preset dev >/dev/null
cmake --build --preset dev
source scripts/test-env.sh

outputs=$(mktemp -d)
# Past what the slowest loaded run takes; the loops end with the script in any case.
start_busy_loops $((loops_per_core * $(nproc))) $((runs * 7200))
echo "load: ${#busy_loops[@]} busy loops on $(nproc) cores, $runs runs; the runs' output in $outputs"

failed=0
for run in $(seq "$runs"); do
    started=$SECONDS
    status=0
    ctest --preset dev -j "$(nproc)" >"$outputs/run-$run.txt" 2>&1 || status=$?
    grep -aE '(Failed|Timeout|Not Run|tests passed|tests failed)' "$outputs/run-$run.txt" | grep -av '^ *[0-9]*/[0-9]* Test .*Passed' || true
    echo "load: run $run of $runs ended with $status after $((SECONDS - started)) s, load average $(cut -d' ' -f1-3 /proc/loadavg)"
    bash scripts/test-margins.sh "$outputs/run-$run.txt" 10
    [ "$status" -eq 0 ] || failed=1
done
exit "$failed"
