#!/usr/bin/env bash
# The game played by its script: two solo matches past the logos, then a quit from the menu.
# Usage: e2e-solo.sh PROGRAM GAMEDATA
set -euo pipefail
program=$(realpath "$1")
gamedata=$(realpath "$2")
source "$(dirname "$0")/e2e-common.sh"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
game_folder "$folder" "$gamedata" 1

status=0
(cd "$folder" && exec "$program" solo 2) >"$folder/out.txt" 2>&1 || status=$?
grep -a '^match \|^script:' "$folder/out.txt" || true
if [ "$status" -ne 0 ]; then
    tail -n 40 "$folder/out.txt" >&2
    echo "solo: the program ended with $status" >&2
    exit 1
fi
check_output solo "$folder/out.txt"
[ "$(grep -ac '^match [12]: \(victory\|defeat\)$' "$folder/out.txt")" -eq 2 ] || {
    echo "solo: two outcomes expected" >&2
    exit 1
}
echo "solo: passed"
