#!/usr/bin/env bash
# Builds the release preset and the game data, then starts the most complete program there is.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release

build=build/release
if cmake --build --preset release --target help | grep -q '^gamedata:'; then
    cmake --build --preset release --target gamedata
fi

for program in game/mages scene/demo/scene_viewer engine3d/demo/dpy_demo engine3d/demo/core_demo; do
    if [ -x "$build/$program" ]; then
        workdir="$build/gamedata"
        [ -d "$workdir" ] || workdir="$build"
        echo "play: starting $program in $workdir"
        cd "$workdir"
        exec "$OLDPWD/$build/$program" "$@"
    fi
done
echo "play: the release build holds no runnable program yet; nothing to start."
