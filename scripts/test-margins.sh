#!/usr/bin/env bash
# Each test's time in a ctest run of the dev preset against its time limit, nearest first. On two
# quiet cores every test should stay within a fifth of its limit, so that a machine three to five
# times as busy still passes.
# Usage: test-margins.sh CTEST_OUTPUT [COUNT]
#   CTEST_OUTPUT: what ctest printed (for instance `ctest --preset dev -j 2 | tee run.txt`);
#   COUNT: how many lines to show (all by default).
set -euo pipefail
output=$(realpath "$1")
count=${2:-0}
cd "$(dirname "$0")/.."

# The limits as CTest has them: in its JSON listing a test's "name" is followed by its
# "properties", a property's "name" by its "value".
limits() {
    ctest --preset dev --show-only=json-v1 | awk '
        /"name" :/ { split($0, quoted, "\""); name = quoted[4]; next }
        /"value" :/ && name == "TIMEOUT" { gsub(/[ ,]/, "", $3); print "limit", test, $3; name = ""; next }
        /"properties" :/ { test = name }
        { name = "" }'
}

# "12/40 Test #7: game_tests.SomeTest ......   Passed    3.21 sec"
times() {
    sed -nE 's/.*Test +#[0-9]+: ([^ ]+) [ .]+(\*\*\*)?([A-Za-z]+).* ([0-9.]+) sec.*/time \1 \4 \3/p' "$output"
}

{
    limits
    times
} | awk -v count="$count" '
    $1 == "limit" { limit[$2] = $3 }
    $1 == "time" { seconds[$2] = $3; status[$2] = $4 }
    END {
        for (test in seconds) {
            if (test in limit) {
                printf "%.3f %9.2f %6d  %s %s\n", seconds[test] / limit[test], seconds[test], limit[test], test, status[test]
            } else {
                printf "test-margins: %s is no longer registered\n", test > "/dev/stderr"
            }
        }
    }' | sort -rn | { if [ "$count" -gt 0 ]; then head -n "$count"; else cat; fi; } |
    awk 'BEGIN { print "ratio   seconds  limit  test" } { print }'
