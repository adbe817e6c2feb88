#!/usr/bin/env bash
# The game played by its script: solo matches past the logos (three unless MATCHES says), then a
# quit from the menu. The script picks the forms of its table in turn, the Female Druid, the Female
# White Mage and the Female Mentalist first, and prints each pick; each match must play the form it
# picked, and start with that form's life maximum: 1 in the Female Druid's class file, 60 in every
# other.
# Usage: e2e-solo.sh PROGRAM GAMEDATA [MATCHES]
set -euo pipefail
program=$(realpath "$1")
gamedata=$(realpath "$2")
matches=${3:-3}
source "$(dirname "$0")/e2e-common.sh"

folder=$(mktemp -d)
keep_on_failure solo "$folder"
game_folder "$folder" "$gamedata" 1
sed -i 's/^HP_MAX=.*/HP_MAX=1/' "$folder/DefaultClasses/QD_AVATAR_CLASS_DRUID_SEX_FEMALE.txt"

# check_plays FILE: the script's line at the start of each match's play gives its form's life
# maximum, and the Female Druid plays in one match at least.
check_plays() {
    local file=$1 line number=0 pattern form life expected druid=0
    while IFS= read -r line; do
        number=$((number + 1))
        pattern="^match $number plays: ([^,]+), life max (-?[0-9]+), mana max [0-9]+\$"
        [[ "$line" =~ $pattern ]] || {
            echo "solo: \"$line\" where the start of match $number's play was due" >&2
            return 1
        }
        form=${BASH_REMATCH[1]} life=${BASH_REMATCH[2]} expected=60
        if [ "$form" = "Female Druid" ]; then
            expected=1 druid=1
        fi
        [ "$life" -eq "$expected" ] || {
            echo "solo: \"$line\" where the $form's class file gives life max $expected" >&2
            return 1
        }
    done < <(grep -aE '^match [0-9]+ plays: ' "$file")
    [ "$number" -eq "$matches" ] || {
        echo "solo: $number matches played of $matches" >&2
        return 1
    }
    [ "$druid" -eq 1 ] || {
        echo "solo: the Female Druid played in none of the matches" >&2
        return 1
    }
}

SECONDS=0
start_player solo "$folder" "$program" solo "$matches"
await_players solo "$(player_deadline "$matches")"
status=0
wait "${player_pids[solo]}" || status=$?
grep -a '^match \|^script:' "$folder/out.txt" || true
if [ "$status" -ne 0 ]; then
    report_end solo "$status"
    exit 1
fi
check_output solo "$folder/out.txt"
check_outcomes solo "$folder/out.txt" "$matches"
check_picks solo "$folder/out.txt" "$matches"
check_plays "$folder/out.txt"
echo "solo: passed"
