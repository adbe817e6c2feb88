#!/usr/bin/env bash
# Builds the game and its data with the release preset, then starts the game in its working folder.
# Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target mages gamedata

build="$PWD/build/release"
cd "$build/gamedata"
exec "$build/game/mages" "$@"
