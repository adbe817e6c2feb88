#!/usr/bin/env bash
# match_bench and dpy_bench against their raw OpenGL floors with Mesa's renderer at 1, 2, 4, 8 and
# $(nproc) threads (LP_NUM_THREADS), RUNS times each (five by default), each run a process of its own
# in the game data folder. A row a thread count: the median and smallest frame ratio (engine over
# floor) of each benchmark, dpy_bench's by mesh count; the GL calls ratio and the scenes the device
# ends in a frame, medians too; the 1-minute load average before and after its runs. Ends with 1 when
# a run failed; every run's output stays in the folder it names. Not part of the suite: it takes
# many minutes.
# Usage: bench-threads.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: bench-threads.sh [RUNS]" >&2
    exit 2
fi

cmake --preset release >/dev/null
cmake --build --preset release --target match_bench dpy_bench gamedata
source scripts/test-env.sh

build="$PWD/build/release"
outputs=$(mktemp -d)
mesh_counts=(1 16 64)
# Far past a run at one thread on a busy machine: a stuck run ends and counts as failed.
limit=600
failed=0
declare -A values

# "median (smallest)" in FORMAT of the values under KEY; "-" without any.
stats() {
    local format=$1 key=$2
    tr ' ' '\n' <<<"${values[$key]-}" | sort -g | awk -v format="$format" '
        NF { v[++n] = $1 }
        END {
            if (!n) { printf "-"; exit }
            printf format, n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2, v[1]
        }'
}

# Adds what the awk program finds in the output to the values under KEY; a run without it fails.
take() {
    local key=$1 program=$2 output=$3 value
    value=$(awk "$program" "$output")
    if [ -z "$value" ]; then
        echo "bench-threads: no $key in $output" >&2
        failed=1
        return
    fi
    values[$key]+=" $value"
}

# Runs the benchmark with THREADS renderer threads; its output goes to OUTPUT.out and OUTPUT.err.
# Fails when the benchmark did.
run() {
    local bench=$1 threads=$2 output=$3 status=0
    (cd "$build/gamedata" && LP_NUM_THREADS=$threads timeout "$limit" "$build/bench/$bench") \
        >"$output.out" 2>"$output.err" || status=$?
    if [ "$status" -ne 0 ]; then
        # timeout's status for a run it ended.
        [ "$status" -ne 124 ] || status="124, past $limit s"
        echo "bench-threads: $bench with $threads threads ended with $status; its output: $output.out, .err" >&2
        failed=1
        return 1
    fi
}

row='%-7s  %-18s  %-5s  %-6s | %-16s  %-13s  %-13s  %-17s  %-8s | %s\n'
# shellcheck disable=SC2059 # the row's format is the same for the header and every thread count
printf "$row" threads "match median (min)" calls scenes "dpy 1: med (min)" "16: med (min)" "64: med (min)" \
    "calls 1/16/64" scenes "load before, after"
for threads in $(printf '%s\n' 1 2 4 8 "$(nproc)" | sort -nu); do
    load_before=$(cut -d' ' -f1 /proc/loadavg)
    for run in $(seq "$runs"); do
        output="$outputs/match-$threads-$run"
        if run match_bench "$threads" "$output"; then
            take "match ratio" '/^  engine .* fps, floor .* fps, ratio / { print $NF }' "$output.out"
            take "match calls" '/^  GL calls ratio / { print $NF }' "$output.out"
            take "match scenes" '/^  engine: [0-9]+ scenes a frame$/ { print $2 }' "$output.out"
        fi
        output="$outputs/dpy-$threads-$run"
        if run dpy_bench "$threads" "$output"; then
            for count in "${mesh_counts[@]}"; do
                take "dpy $count ratio" "\$1 == $count && / raw OpenGL floor .* ratio / { print \$NF }" "$output.out"
                take "dpy $count calls" "\$1 == $count && / meshes: GL calls ratio / { print \$NF }" "$output.out"
                take "dpy $count scenes" "\$1 == $count && / meshes, engine: [0-9]+ scenes a frame$/ { print \$4 }" \
                    "$output.out"
            done
        fi
    done
    load_after=$(cut -d' ' -f1 /proc/loadavg)
    dpy_ratios=() dpy_calls=() dpy_scenes=()
    for count in "${mesh_counts[@]}"; do
        dpy_ratios+=("$(stats '%.3f (%.3f)' "dpy $count ratio")")
        dpy_calls+=("$(stats '%.3f' "dpy $count calls")")
        dpy_scenes+=("$(stats '%g' "dpy $count scenes")")
    done
    # shellcheck disable=SC2059
    printf "$row" "$threads" "$(stats '%.3f (%.3f)' "match ratio")" \
        "$(stats '%.3f' "match calls")" "$(stats '%g' "match scenes")" "${dpy_ratios[@]}" \
        "${dpy_calls[0]}/${dpy_calls[1]}/${dpy_calls[2]}" "${dpy_scenes[0]}/${dpy_scenes[1]}/${dpy_scenes[2]}" \
        "$load_before, $load_after"
    values=()
done
echo "bench-threads: every run's output is in $outputs"
exit "$failed"
