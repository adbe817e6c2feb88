#!/usr/bin/env bash
# The game played by its script: solo matches past the logos (two unless MATCHES says), then a
# quit from the menu.
# Usage: e2e-solo.sh PROGRAM GAMEDATA [MATCHES]
set -euo pipefail
program=$(realpath "$1")
gamedata=$(realpath "$2")
matches=${3:-2}
source "$(dirname "$0")/e2e-common.sh"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
game_folder "$folder" "$gamedata" 1

status=0
(cd "$folder" && exec "$program" solo "$matches") >"$folder/out.txt" 2>&1 || status=$?
grep -a '^match \|^script:' "$folder/out.txt" || true
if [ "$status" -ne 0 ]; then
    tail -n 40 "$folder/out.txt" >&2
    echo "solo: the program ended with $status" >&2
    exit 1
fi
check_output solo "$folder/out.txt"
check_outcomes solo "$folder/out.txt" "$matches"
echo "solo: passed"
