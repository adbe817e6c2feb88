#!/usr/bin/env bash
# Builds the dev preset (sanitizers on) and runs every test headless, in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev

source scripts/test-env.sh

ctest --preset dev -j "$(nproc)"
