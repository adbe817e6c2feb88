# Busy loops that load the machine for the load runs (sourced): start_busy_loops COUNT SECONDS starts
# COUNT loops that end by themselves after SECONDS, and stop_busy_loops ends them at once; a trap on
# EXIT ends them with the script.
busy_loops=()

start_busy_loops() {
    local count=$1 seconds=$2
    trap stop_busy_loops EXIT
    for _ in $(seq "$count"); do
        timeout "$seconds" bash -c 'while :; do :; done' &
        busy_loops+=($!)
    done
}

stop_busy_loops() {
    local loop
    for loop in "${busy_loops[@]}"; do
        kill "$loop" 2>/dev/null || true
    done
    wait "${busy_loops[@]}" 2>/dev/null || true
    busy_loops=()
}
