#!/usr/bin/env bash
# The game played as a person plays it: the dev program in a real X window (Xvfb on a free display),
# driven by real pointer moves and clicks (xdotool; relative motion, as a mouse moves), its screens
# read back (xwd) and checked by the menu's button rectangles, the selection's slot label and the
# match's HUD. Clicks are held 40 ms, as a quick real click is.
# Usage: e2e-window.sh PROGRAM GAMEDATA SCREEN_PIXELS [SHOTS]
#   SCREEN_PIXELS: the build's screen_pixels tool; SHOTS: a folder that keeps the screens as PNG.
set -euo pipefail
program=$(realpath "$1")
gamedata=$(realpath "$2")
screen_pixels=$(realpath "$3")
shots=${4:-}
source "$(dirname "$0")/e2e-common.sh"

require_tools window Xvfb xdpyinfo xdotool xwd || exit 1

folder=$(mktemp -d)
game=
xvfb=
kept=
finish() {
    # Each step whatever the one before gave: a failed game's status must not leave the X server up,
    # holding the test's output open.
    [ -z "$game" ] || { kill "$game" 2>/dev/null; wait "$game" 2>/dev/null; } || true
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; } || true
    [ -n "$kept" ] || rm -rf "$folder"
}
trap finish EXIT

# A failed run keeps its last screens and the program's whole output, to be looked at.
fail() {
    echo "window: $*" >&2
    [ -f "$folder/out.txt" ] && tail -n 30 "$folder/out.txt" >&2
    kept=1
    echo "window: screens and output kept in $folder" >&2
    exit 1
}

# running COMMAND...: the command while the game runs. A program that has ended shows no other
# screen: the test fails at once with its status rather than at the end of the wait.
running() {
    kill -0 "$game" 2>/dev/null || {
        local status=0
        wait "$game" || status=$?
        game=
        fail "the program ended with $status while a screen was awaited"
    }
    "$@"
}

start_xvfb window "$folder" || exit 1

game_folder "$folder/game" "$gamedata" 0
(cd "$folder/game" && exec env -u TS_NONINTERACTIVE SDL_VIDEODRIVER=x11 "$program") >"$folder/out.txt" 2>&1 &
game=$!

window_of_game() { window=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -n 1) && [ -n "$window" ]; }
until_true 120 running window_of_game || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$window")"
origin_x=$X
origin_y=$Y
[ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] || fail "a window of ${WIDTH}x$HEIGHT"
xdotool windowfocus --sync "$window"

# The pointer enters the window once; from there on it only moves by relative motion.
xdotool mousemove $((origin_x + 320)) $((origin_y + 240))
pointer_x=320
pointer_y=240

# point X Y: the pointer to window point (X, Y) in four relative steps. A press read with a move
# belongs to the new position, so a click may follow at once; what a screen shows is polled for.
point() {
    local dx=$(($1 - pointer_x)) dy=$(($2 - pointer_y)) step
    for step in 1 2 3 4; do
        xdotool mousemove_relative -- $((dx * step / 4 - dx * (step - 1) / 4)) $((dy * step / 4 - dy * (step - 1) / 4))
        sleep 0.02
    done
    pointer_x=$1
    pointer_y=$2
}

# click [BUTTON]: a press held 40 ms (1 left, 3 right).
click() {
    xdotool mousedown "${1:-1}" sleep 0.04 mouseup "${1:-1}"
}

pixels() { "$screen_pixels" "$@"; }
# above A B: whether the decimal A is greater than B.
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

shot_count=0
# shot NAME: the window's pixels into NAME.ppm (and a PNG copy into SHOTS), the cursor picture's box
# about the pointer into NAME.at: its hot spot may be at its corner or at its centre.
shot() {
    xwd -root -silent >"$folder/screen.xwd"
    pixels window "$folder/screen.xwd" "$origin_x" "$origin_y" 640 480 "$folder/$1.ppm"
    echo "$((pointer_x - 44)),$((pointer_y - 44)),$((pointer_x + 84)),$((pointer_y + 80))" >"$folder/$1.at"
    shot_count=$((shot_count + 1))
    [ -z "$shots" ] || pixels png "$folder/$1.ppm" "$shots/$(printf '%02d' "$shot_count")-$1.png"
}

# differing A B X Y W H: how many pixels of the rectangle differ between screens A and B, the
# cursor pictures of both left out.
differing() {
    pixels differing "$folder/$1.ppm" "$folder/$2.ppm" "$3" "$4" "$5" "$6" "$(cat "$folder/$1.at")" "$(cat "$folder/$2.at")"
}

# The menu's six buttons: the word of each picture lies inside its rectangle.
button_y() { echo $((90 + 50 * $1)); }
button_rect() { echo "70 $(button_y "$1") 500 42"; }

# The menu is up once its first button's rectangle is drawn and holds still.
menu_drawn() {
    shot menu-waiting
    above "$(pixels deviation "$folder/menu-waiting.ppm" 70 90 500 42)" 0.02
}
# To the corner along the gap between OPTIONS and CREDITS, then down the right margin: the menu
# keeps the picture of the last entry pointed at, so the way there must cross none.
point 320 236
point 636 236
point 636 476
echo "window: [${SECONDS} s] the window is up"
until_true 120 running menu_drawn || fail "the main menu did not show"
sleep 1
shot menu

# Each entry lights up under the pointer, and only that one. The menu shows one picture at a time,
# the last one pointed at, SOLO's at first: the unlit look of SOLO's button is taken from MULTI's
# picture, that of every other button from the first menu screen's.
unlit_of() { if [ "$1" -eq 0 ]; then echo menu-over-1; else echo menu; fi; }
# changed_button SCREEN ENTRY: how many pixels of the entry's button differ from its unlit look.
changed_button() {
    # shellcheck disable=SC2046
    differing "$(unlit_of "$2")" "$1" $(button_rect "$2")
}
lights_up() {
    shot "menu-over-$1"
    lit=$(changed_button "menu-over-$1" "$1")
    [ "$lit" -gt 300 ]
}
for entry in 1 2 3 4 5 0; do
    point 320 $(($(button_y "$entry") + 21))
    until_true 60 running lights_up "$entry" ||
        fail "menu entry $entry does not light up under the pointer ($lit pixels)"
    echo "window: [${SECONDS} s] menu entry $entry lights up ($lit pixels)"
    for other in 0 1 2 3 4 5; do
        [ "$other" -ne "$entry" ] || continue
        changed=$(changed_button "menu-over-$entry" "$other")
        [ "$changed" -lt 100 ] || fail "menu entry $other lights up while the pointer is over $entry ($changed pixels)"
    done
done

# changed_since BEFORE AFTER X Y W H MORE: a new screen AFTER whose rectangle differs from BEFORE's
# in more than MORE pixels.
changed_since() {
    shot "$2"
    changed=$(differing "$1" "$2" "$3" "$4" "$5" "$6")
    [ "$changed" -gt "$7" ]
}

# SOLO opens the player selection. The pointer stays where it clicked until the screen shows the
# click's effect: a frame may outlast the click, and the press is read where the pointer then is.
point 320 $(($(button_y 0) + 21))
click
until_true 120 running changed_since menu selection 0 0 640 480 100000 ||
    fail "SOLO did not open the selection ($changed pixels changed)"
point 636 476
sleep 1
shot selection
echo "window: [${SECONDS} s] SOLO opened the selection"

# A portrait (the female bard's) becomes the player's mage: its name in the first slot's label,
# the slot's marker on the portrait (seen once the pointer has left it).
point 562 188
click
until_true 60 running changed_since selection chosen 120 180 250 30 100 ||
    fail "the first slot's label did not change ($changed pixels)"
point 636 476
until_true 60 running changed_since selection chosen 522 148 27 18 50 ||
    fail "no marker on the chosen portrait ($changed pixels)"
echo "window: [${SECONDS} s] the portrait became the player's mage"

# Start opens the match; its HUD's first panel (life and mana bars at the top left) is on screen.
point 320 239
click
until_true 120 running changed_since chosen match 0 0 640 480 100000 ||
    fail "Start did not open a match ($changed pixels changed)"
point 636 476
# The panel's bars and frame against the flat arena: a rectangle far from one grey.
hud_shown() {
    shot match
    hud=$(pixels deviation "$folder/match.ppm" 45 6 170 40)
    above "$hud" 0.08
}
until_true 60 running hud_shown || fail "no HUD panel in the match (deviation $hud)"
echo "window: [${SECONDS} s] match on screen, HUD panel deviation $hud"

# A right click (a 40 ms one, which a frame of the match can outlast) leaves the match; the pointer
# is in the corner, over no menu entry.
click 3
back_in_menu() {
    shot menu-after
    [ "$(differing menu menu-after 0 0 640 480)" -lt 5000 ]
}
until_true 120 running back_in_menu || fail "the right click did not leave the match"
echo "window: [${SECONDS} s] the right click left the match for the menu"

# A right click in the menu quits; the program ends by itself, cleanly.
sleep 1
click 3
until_true 60 eval '! kill -0 "$game" 2>/dev/null' || fail "the program did not end after its quit"
status=0
wait "$game" || status=$?
game=
[ "$status" -eq 0 ] || fail "the program ended with $status"
check_output window "$folder/out.txt" || exit 1
if grep -aE '\[WARN\]|WARNING' "$folder/out.txt" >&2; then
    fail "warnings in its output"
fi
echo "window: [${SECONDS} s] passed"
