#!/usr/bin/env bash
# Builds the dev preset (sanitizers on) and runs every test headless, in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev

export TS_NONINTERACTIVE=1
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"

ctest --preset dev -j "$(nproc)"
