#!/usr/bin/env bash
# An ordinary start and quit of the program, headless: once its log says that the main menu is
# shown, a termination request ends it with status 0, and nothing it printed on the way is a
# warning or an error. A loaded machine can hold the start up for long: the menu is awaited for
# two minutes.
# Usage: e2e-start.sh PROGRAM GAMEDATA
set -euo pipefail
program=$(realpath "$1")
gamedata=$(realpath "$2")
source "$(dirname "$0")/e2e-common.sh"

folder=$(mktemp -d)
game=
# A program still running has failed to end: it is killed.
finish() {
    [ -z "$game" ] || { kill -KILL "$game" 2>/dev/null; wait "$game" 2>/dev/null; } || true
    rm -rf "$folder"
}
trap finish EXIT

fail() {
    echo "start: $*" >&2
    tail -n 40 "$folder/out.txt" >&2
    exit 1
}

game_folder "$folder" "$gamedata" 0
(cd "$folder" && exec "$program") >"$folder/out.txt" 2>&1 &
game=$!

menu_shown() { grep -aqF 'Func Application::showMainWindow : Main menu shown' "$folder/out.txt"; }
ended() { ! kill -0 "$game" 2>/dev/null; }
until_true 120 eval 'menu_shown || ended' || fail "no main menu after 120 s"
if ! menu_shown; then
    status=0
    wait "$game" || status=$?
    game=
    fail "the program ended with $status before its main menu"
fi

kill -TERM "$game"
until_true 60 ended || fail "SIGTERM did not end the program"
status=0
wait "$game" || status=$?
game=
[ "$status" -eq 0 ] || fail "the program ended with $status"
check_output start "$folder/out.txt"
if grep -aE '\[WARN\]|WARNING|Resolving|warning' "$folder/out.txt" >&2; then
    echo "start: warnings in its output" >&2
    exit 1
fi
echo "start: passed"
