#!/usr/bin/env bash
# An ordinary start and quit of the program, headless: it shows its menu, a termination request
# ends it, and nothing it printed on the way is a warning or an error.
# Usage: e2e-start.sh PROGRAM GAMEDATA
set -euo pipefail
program=$(realpath "$1")
gamedata=$(realpath "$2")
source "$(dirname "$0")/e2e-common.sh"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
game_folder "$folder" "$gamedata" 0

(cd "$folder" && exec "$program") >"$folder/out.txt" 2>&1 &
game=$!
# The kit writes the language file at its first start: the init is over once it is there.
for _ in $(seq 300); do
    [ -f "$folder/data/Ressources/lang.ini" ] || ! kill -0 "$game" 2>/dev/null || {
        sleep 0.2
        continue
    }
    break
done
sleep 3
kill -TERM "$game" 2>/dev/null || true
status=0
wait "$game" || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 40 "$folder/out.txt" >&2
    echo "start: the program ended with $status" >&2
    exit 1
fi
check_output start "$folder/out.txt"
if grep -aE '\[WARN\]|WARNING|Resolving|warning' "$folder/out.txt" >&2; then
    echo "start: warnings in its output" >&2
    exit 1
fi
echo "start: passed"
