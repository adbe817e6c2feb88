# Shared by the end-to-end launchers (sourced): a working folder for one game process, the checks
# of what a process wrote, the players' runs and ends, a wait for a condition and an X server of
# one's own.

# game_folder FOLDER GAMEDATA LOGO_INTRO: the shipped data linked in, the class files copied with
# a low life maximum so that a match ends within a minute, and a setup file of its own.
game_folder() {
    local folder=$1 gamedata=$2 logos=$3 entry name
    mkdir -p "$folder/data" "$folder/DefaultClasses"
    for entry in "$gamedata"/*; do
        name=$(basename "$entry")
        case "$name" in
        data | DefaultClasses | network.conf) ;;
        *) ln -s "$(realpath "$entry")" "$folder/$name" ;;
        esac
    done
    for entry in "$gamedata"/DefaultClasses/*; do
        name=$(basename "$entry")
        if [[ "$name" == *.txt ]]; then
            sed 's/^HP_MAX=.*/HP_MAX=60/' "$entry" >"$folder/DefaultClasses/$name"
        else
            ln -s "$(realpath "$entry")" "$folder/DefaultClasses/$name"
        fi
    done
    printf 'LogoIntro = %s\r\n' "$logos" >"$folder/data/setup.ini"
}

# check_output NAME FILE [MESSAGE]: fails on an error line of the program's logs or reports, and on a
# sanitizer report; an error box whose message is MESSAGE does not count.
check_output() {
    local name=$1 file=$2 message=${3-}
    # An error box is logged as its heading, a blank line and the message.
    if LC_ALL=C awk -v message="$message" '
        { lines[NR] = $0 }
        END {
            for (n = 1; n <= NR; n++) {
                if (message == "" || lines[n] !~ /Func MsgBox : / || lines[n + 2] != message) {
                    print lines[n]
                }
            }
        }' "$file" |
        grep -aE '\[EROR\]|\[Tarsel ERROR\]|\[Erreur\]|SYSTEM ABORTED|Sanitizer|runtime error:' >&2; then
        echo "$name: error lines in its output" >&2
        return 1
    fi
}

# check_outcomes NAME FILE COUNT: the script's outcomes, "match 1: victory" or "defeat" up to match
# COUNT, in order and no others; the script's other lines about a match ("match 1 plays: ...") are
# not outcomes.
check_outcomes() {
    local name=$1 file=$2 count=$3 line number=0 pattern
    while IFS= read -r line; do
        number=$((number + 1))
        pattern="^match $number: (victory|defeat)\$"
        [[ "$line" =~ $pattern ]] || {
            echo "$name: \"$line\" where the outcome of match $number was due" >&2
            return 1
        }
    done < <(grep -aE '^match [0-9]+: ' "$file")
    [ "$number" -eq "$count" ] || {
        echo "$name: $number outcomes of $count" >&2
        return 1
    }
}

# check_picks NAME FILE COUNT: in each match up to COUNT, the form the script's line at the start of
# play names ("match 2 plays: Female White Mage, life max 60, mana max 200") is the one it picked
# ("match 2 picks: Female White Mage"), so that a pick the game dropped fails the run.
check_picks() {
    local name=$1 file=$2 count=$3
    LC_ALL=C awk -v name="$name" -v count="$count" '
        function rest(line) { return substr(line, index(line, ": ") + 2) }
        /^match [0-9]+ picks: / && !($2 in picks) { picks[$2] = rest($0) }
        /^match [0-9]+ plays: / && !($2 in plays) { plays[$2] = rest($0); sub(/,.*/, "", plays[$2]) }
        END {
            for (n = 1; n <= count; n++) {
                if (!(n in picks) || plays[n] != picks[n]) {
                    printf "%s: match %d plays \"%s\" where its pick was \"%s\"\n", name, n, plays[n],
                           picks[n] >"/dev/stderr"
                    exit 1
                }
            }
        }' "$file"
}

# until_true SECONDS COMMAND...: retries the command every 0.2 s; false once the time is up.
until_true() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# print_stacks PID: what each thread of a process that did not end waits on: its name, state and
# kernel wait, and its stack where gdb is installed (within a few seconds: the test's time is short).
print_stacks() {
    local task
    for task in /proc/"$1"/task/*; do
        echo "$(cat "$task/comm" 2>/dev/null) $(sed -n 's/^State:\t//p' "$task/status" 2>/dev/null)" \
            "$(cat "$task/wchan" 2>/dev/null)"
    done
    command -v gdb >/dev/null || return 0
    timeout 8 gdb -batch -nx -p "$1" -ex 'thread apply all bt' 2>&1 | grep -av '^\[New LWP' || true
}

# keep_on_failure NAME FOLDER: at exit, the players still running are killed, and FOLDER is deleted
# after a run that passed, kept and named after one that failed or was interrupted.
keep_on_failure() {
    trap "end_run $(printf '%q %q' "$1" "$2")" EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}
end_run() {
    local status=$? name=$1 folder=$2 pid
    for pid in "${player_pids[@]}"; do
        kill -9 "$pid" 2>/dev/null || true
    done
    if [ "$status" -eq 0 ]; then
        rm -rf "$folder"
    else
        echo "$name: the run's folder is kept: $folder" >&2
    fi
}

# player_deadline MATCHES: the seconds a run may last, past the scripted player's own limits (a
# minute to the menu, two a match, half a minute to quit), for a process that hangs outside them.
player_deadline() { echo $((160 + 120 * $1)); }

# The players, in the order they started: each a game process in a working folder of its own.
players=()
declare -A player_pids=() player_folders=() player_programs=()

# start_player ROLE FOLDER PROGRAM ARGUMENT...: the program in the background in FOLDER with core
# files allowed (up to the hard limit), its output in FOLDER/out.txt.
start_player() {
    local role=$1 folder=$2
    shift 2
    (cd "$folder" && ulimit -S -c "$(ulimit -H -c)" && exec "$@") >"$folder/out.txt" 2>&1 &
    players+=("$role")
    player_pids[$role]=$!
    player_folders[$role]=$folder
    player_programs[$role]=$1
}

player_running() { kill -0 "${player_pids[$1]}" 2>/dev/null; }
any_running() {
    local role
    for role in "${players[@]}"; do
        ! player_running "$role" || return 0
    done
    return 1
}

# await_players NAME SECONDS: until every player ended; false once $SECONDS passes SECONDS, after
# the end of each one's output and what each one still running waits on.
await_players() {
    local name=$1 seconds=$2 role
    while any_running; do
        if [ "$SECONDS" -ge "$seconds" ]; then
            echo "$name: still running after $seconds s" >&2
            for role in "${players[@]}"; do
                echo "--- $role" >&2
                tail -n 30 "${player_folders[$role]}/out.txt" >&2
            done
            for role in "${players[@]}"; do
                ! player_running "$role" || {
                    echo "--- stacks of the $role (${player_pids[$role]})" >&2
                    print_stacks "${player_pids[$role]}" >&2
                }
            done
            return 1
        fi
        sleep 0.5
    done
}

# report_end ROLE STATUS: for a player that ended with STATUS (bash's: 128 + N for signal N), the
# end of its output and how it ended; for a death by signal, where its core file is and its
# threads' stacks from it where gdb is installed.
report_end() {
    local role=$1 status=$2 signal
    tail -n 40 "${player_folders[$role]}/out.txt" >&2 || true
    if [ "$status" -gt 128 ] && signal=$(kill -l $((status - 128)) 2>/dev/null); then
        echo "$role: killed by SIG$signal (exit $status)" >&2
        print_core "$role" >&2
    else
        echo "$role: ended with $status" >&2
    fi
}

# print_core ROLE: where the kernel's core_pattern put the dead player's core file, and the stacks
# of its threads from it where gdb is installed (bounded: a core can take long to read).
print_core() {
    local role=$1 pid=${player_pids[$1]} folder=${player_folders[$1]} pattern handler place core
    pattern=$(cat /proc/sys/kernel/core_pattern 2>/dev/null) || pattern=core
    if [[ "$pattern" == '|'* ]]; then
        handler=${pattern#|}
        handler=${handler%% *}
        if [ -x "$handler" ]; then
            echo "$role: the kernel handed its core to $handler"
        else
            echo "$role: no core: the kernel pipes cores to $handler, which is not installed"
        fi
        return 0
    fi
    # A plain pattern is a path, from the process's working folder unless absolute.
    place=$folder
    [[ "$pattern" != /* ]] || place=$(dirname "$pattern")
    core=$(find "$place" -maxdepth 1 -type f -name "*core*$pid*" 2>/dev/null | head -n 1) || true
    [ -n "$core" ] || core=$(ls -t "$folder"/core* 2>/dev/null | head -n 1) || true
    if [ -z "$core" ]; then
        echo "$role: no core file in $place (core_pattern \"$pattern\", core size limit $(ulimit -H -c))"
        return 0
    fi
    echo "$role: its core: $core"
    command -v gdb >/dev/null || return 0
    echo "--- stacks of the $role ($pid) from its core"
    timeout 60 gdb -batch -nx -ex 'thread apply all bt' "${player_programs[$role]}" "$core" 2>&1 |
        grep -av '^\[New LWP' || true
}

# require_tools NAME TOOL...: false, saying which, when a tool is not installed.
require_tools() {
    local name=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || {
            echo "$name: $tool is missing (scripts/install-deps.sh installs it)" >&2
            return 1
        }
    done
}

# start_xvfb NAME FOLDER: an X server on a free display, DISPLAY set to it, its process in $xvfb
# (for the caller to end), its output in FOLDER/xvfb.txt. A loaded machine can hold its start up
# for many seconds.
start_xvfb() {
    local name=$1 folder=$2
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.txt" &
    xvfb=$!
    until_true 60 test -s "$folder/display" || {
        echo "$name: Xvfb did not start: $(cat "$folder/xvfb.txt")" >&2
        return 1
    }
    export DISPLAY=":$(cat "$folder/display")"
    # The display is named once the server listens; a client is answered only from its main loop on.
    until_true 60 xdpyinfo >/dev/null 2>&1 || {
        echo "$name: Xvfb on $DISPLAY does not answer: $(cat "$folder/xvfb.txt")" >&2
        return 1
    }
}
