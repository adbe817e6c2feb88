#!/usr/bin/env bash
# Network matches (one unless MATCHES says) between two game processes on the loopback address,
# each played by its script in a working folder of its own: the server first, the client once the
# server's network is up; the client picks its form once it holds its avatar, and the server presses
# Start once the client's avatar has that form. Each prints its results and must end with 0.
# Neither script picks the Female Druid every avatar starts as, and each side must play in every
# match the form it picked, so that a pick the game dropped fails the run. Every form's class file
# has a life and mana maximum of its own, and at the start of each match's play both machines must
# hold every avatar with its form's.
# Usage: e2e-lan.sh PROGRAM GAMEDATA [MATCHES]
set -euo pipefail
program=$(realpath "$1")
gamedata=$(realpath "$2")
matches=${3:-1}
source "$(dirname "$0")/e2e-common.sh"

deadline_seconds=$(player_deadline "$matches")
root=$(mktemp -d)
keep_on_failure network "$root"

# A port nothing listens on.
free_port() {
    local port
    while :; do
        port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
}

# Near the 60 of game_folder, so that a match still ends within a minute.
life_max() { echo $((52 + $1)); }
mana_max() { echo $((190 + $1)); }
classes=(DRUID BLACKMAGE WHITEMAGE VODOU BARD NECROMANCER MENTALIST ELEMENTALIST)
sexes=(FEMALE MALE)

# own_numbers FOLDER: each form's class file with the maxima of the form.
own_numbers() {
    local folder=$1 form
    for form in $(seq 0 15); do
        sed -i -e "s/^HP_MAX=.*/HP_MAX=$(life_max "$form")/" -e "s/^MP_MAX=.*/MP_MAX=$(mana_max "$form")/" \
            "$folder/DefaultClasses/QD_AVATAR_CLASS_${classes[form / 2]}_SEX_${sexes[form % 2]}.txt"
    done
}

# check_avatars: for each match, the server's and the client's lines of what they hold at the start
# of play ("match 1 sees: #2 Female Druid (form 0), life max 52, mana max 190") are the same, and
# each gives its form's maxima.
check_avatars() {
    local match line form life mana seen
    local pattern='^match [0-9]+ sees: #[0-9]+ .* \(form ([0-9]+)\), life max (-?[0-9]+), mana max (-?[0-9]+)$'
    for match in $(seq 1 "$matches"); do
        seen=$(grep -a "^match $match sees: " "$root/server/out.txt" | sort || true)
        if [ -z "$seen" ]; then
            echo "network: the server listed no avatar at the start of match $match" >&2
            return 1
        fi
        if [ "$seen" != "$(grep -a "^match $match sees: " "$root/client/out.txt" | sort || true)" ]; then
            echo "network: server and client hold different avatars in match $match:" >&2
            grep -a "^match $match sees: " "$root/server/out.txt" "$root/client/out.txt" >&2 || true
            return 1
        fi
        while IFS= read -r line; do
            [[ "$line" =~ $pattern ]] || {
                echo "network: \"$line\" is not an avatar line" >&2
                return 1
            }
            form=${BASH_REMATCH[1]} life=${BASH_REMATCH[2]} mana=${BASH_REMATCH[3]}
            if [ "$life" -ne "$(life_max "$form")" ] || [ "$mana" -ne "$(mana_max "$form")" ]; then
                echo "network: \"$line\" where the file of form $form gives" \
                    "life max $(life_max "$form"), mana max $(mana_max "$form")" >&2
                return 1
            fi
        done <<<"$seen"
    done
}

port=$(free_port)
for role in server client; do
    game_folder "$root/$role" "$gamedata" 0
    own_numbers "$root/$role"
    printf 'mode: %s\nip: 127.0.0.1\nport: %s\n' "$role" "$port" >"$root/$role/network.conf"
done

# check_cursors ROLE COUNT: in every match, the role saw the other player's cursor come to the point
# where the other's script showed it.
check_cursors() {
    local role=$1 count=$2 number
    for number in $(seq 1 "$count"); do
        grep -aq "^match $number cursor: the other player's cursor reached " "$root/$role/out.txt" || {
            echo "$role: never saw the other player's cursor in match $number" >&2
            return 1
        }
    done
}

# wait_for_line ROLE TEXT: until the player wrote the text; fails when it ends first or at the
# deadline, saying how it ended or what it waits on.
wait_for_line() {
    local role=$1 text=$2 status=0
    while ! grep -aq "$text" "$root/$role/out.txt" 2>/dev/null; do
        if ! player_running "$role"; then
            wait "${player_pids[$role]}" || status=$?
            report_end "$role" "$status"
        elif [ "$SECONDS" -ge "$deadline_seconds" ]; then
            await_players network "$deadline_seconds" || true
        else
            sleep 0.2
            continue
        fi
        echo "network: the $role never wrote \"$text\"" >&2
        exit 1
    done
}

SECONDS=0
start_player server "$root/server" "$program" network "$matches"
wait_for_line server "network is initialized"
start_player client "$root/client" "$program" network "$matches"
await_players network "$deadline_seconds"

failed=0
for role in server client; do
    status=0
    wait "${player_pids[$role]}" || status=$?
    grep -a '^match \|^script:' "$root/$role/out.txt" | sed "s/^/$role: /" || true
    echo "$role: exit $status"
    if [ "$status" -ne 0 ]; then
        report_end "$role" "$status"
        failed=1
    fi
    # A client that asks again before the server listens again is refused, and its script retries.
    refusal=""
    [ "$role" = server ] || refusal="unable to connect to server!"
    check_output "$role" "$root/$role/out.txt" "$refusal" || failed=1
    check_outcomes "$role" "$root/$role/out.txt" "$matches" || failed=1
    check_picks "$role" "$root/$role/out.txt" "$matches" || failed=1
    check_cursors "$role" "$matches" || failed=1
done
check_avatars || failed=1
[ "$failed" -eq 0 ] || exit 1
echo "network: passed"
