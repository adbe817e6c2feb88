#!/usr/bin/env bash
# The game played by its script: solo matches past the logos (three unless MATCHES says), then a
# quit from the menu. The script picks the Female Druid, the Female White Mage and the Female
# Mentalist in turn; the Female Druid's class file gives a life maximum of 1, every other 60, and
# each match must start with the picked form's own.
# Usage: e2e-solo.sh PROGRAM GAMEDATA [MATCHES]
set -euo pipefail
program=$(realpath "$1")
gamedata=$(realpath "$2")
matches=${3:-3}
source "$(dirname "$0")/e2e-common.sh"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
game_folder "$folder" "$gamedata" 1
sed -i 's/^HP_MAX=.*/HP_MAX=1/' "$folder/DefaultClasses/QD_AVATAR_CLASS_DRUID_SEX_FEMALE.txt"

# check_plays FILE: the script's line at the start of each match's play names the form picked for
# it with that form's life maximum.
check_plays() {
    local file=$1 line number=0 pattern
    local forms=("Female Druid" "Female White Mage" "Female Mentalist") lives=(1 60 60)
    while IFS= read -r line; do
        number=$((number + 1))
        local turn=$(((number - 1) % 3))
        pattern="^match $number plays: ${forms[$turn]}, life max ${lives[$turn]}, mana max [0-9]+\$"
        [[ "$line" =~ $pattern ]] || {
            echo "solo: \"$line\" where match $number plays the ${forms[$turn]} at life max ${lives[$turn]}" >&2
            return 1
        }
    done < <(grep -aE '^match [0-9]+ plays: ' "$file")
    [ "$number" -eq "$matches" ] || {
        echo "solo: $number matches played of $matches" >&2
        return 1
    }
}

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
check_plays "$folder/out.txt"
echo "solo: passed"
