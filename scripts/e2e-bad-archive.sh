#!/usr/bin/env bash
# The program over an archive it cannot open (no .TOC, an empty one, a dependency count of
# 0xFFFFFFFF): one report naming the archive, no assertion, and the fault code.
# Usage: e2e-bad-archive.sh PROGRAM GAMEDATA
set -euo pipefail
program=$(realpath "$1")
gamedata=$(realpath "$2")
source "$(dirname "$0")/e2e-common.sh"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failed=0
for damage in missing empty dependencies; do
    rm -rf "$folder/run"
    mkdir "$folder/run"
    game_folder "$folder/run" "$gamedata" 0
    toc="$folder/run/BIGFILE_DX.TOC"
    rm "$toc"
    case "$damage" in
    empty) : >"$toc" ;;
    dependencies)
        cp "$gamedata/BIGFILE_DX.TOC" "$toc"
        # The first entry's dependency count: after the entry count and seven words of the entry.
        printf '\xff\xff\xff\xff' | dd of="$toc" bs=1 seek=32 conv=notrunc status=none
        ;;
    esac
    status=0
    (cd "$folder/run" && exec "$program") >"$folder/out.txt" 2>&1 || status=$?
    reports=$(grep -ac 'Func MsgBox' "$folder/out.txt" || true)
    if [ "$status" -ne 3 ] || [ "$reports" -ne 1 ] || ! grep -aq 'Func MsgBox.*BIGFILE_DX' "$folder/out.txt" ||
        grep -aq 'assertion' "$folder/out.txt"; then
        tail -n 30 "$folder/out.txt" >&2
        echo "bad archive ($damage): ended with $status after $reports reports" >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "bad archive: passed"
exit "$failed"
