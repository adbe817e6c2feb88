# Shared by the end-to-end launchers (sourced): a working folder for one game process, and the
# check of what a process wrote.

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

# check_output NAME FILE: fails on an error line of the program's logs or reports, and on a
# sanitizer report.
check_output() {
    local name=$1 file=$2
    if grep -aE '\[EROR\]|\[Tarsel ERROR\]|\[Erreur\]|SYSTEM ABORTED|Sanitizer|runtime error:' "$file" >&2; then
        echo "$name: error lines in its output" >&2
        return 1
    fi
}
