#!/usr/bin/env bash
# A termination request while an error box is up, in a real X window under Xvfb: the engine's core
# demo reports an error once its window is up; with the box on screen, SIGTERM takes the box down
# and the demo's loop ends by itself, cleanly.
# Usage: e2e-box-termination.sh CORE_DEMO
set -euo pipefail
program=$(realpath "$1")
source "$(dirname "$0")/e2e-common.sh"

require_tools box Xvfb xdpyinfo xwininfo || exit 1

folder=$(mktemp -d)
demo=
xvfb=
# A demo still running has failed to end: it is killed, as it could not be ended otherwise. Each
# step goes on whatever the one before gave.
finish() {
    [ -z "$demo" ] || { kill -KILL "$demo" 2>/dev/null; wait "$demo" 2>/dev/null; } || true
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; } || true
    rm -rf "$folder"
}
trap finish EXIT

fail() {
    echo "box: $*" >&2
    [ -f "$folder/out.txt" ] && tail -n 30 "$folder/out.txt" >&2
    exit 1
}

start_xvfb box "$folder" || exit 1
(cd "$folder" && exec env -u TS_NONINTERACTIVE SDL_VIDEODRIVER=x11 "$program" --report-error) >"$folder/out.txt" 2>&1 &
demo=$!

# SDL names the box in a form xdotool does not read.
box_shown() { xwininfo -root -tree 2>/dev/null | grep -qF '"Tarsel ERROR"'; }
# The box's helper says so when SDL cannot show it: no reason to wait on.
box_refused() { grep -aq '^win32_message_box: ' "$folder/out.txt"; }
until_true 60 eval 'box_shown || box_refused' || fail "no error box"
! box_refused || fail "no error box: $(grep -a -m1 '^win32_message_box: ' "$folder/out.txt")"
echo "box: [${SECONDS} s] the error box is up"

kill -TERM "$demo"
until_true 30 eval '! kill -0 "$demo" 2>/dev/null' || fail "SIGTERM did not end the demo while its box was up"
status=0
wait "$demo" || status=$?
demo=
[ "$status" -eq 0 ] || fail "the demo ended with $status"
grep -aq '^core_demo: [0-9]* frames, quit$' "$folder/out.txt" || fail "the demo's loop did not end on the quit"
until_true 10 eval '! box_shown' || fail "the box outlived the demo"
echo "box: [${SECONDS} s] passed"
