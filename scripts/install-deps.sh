#!/usr/bin/env bash
# Installs, with apt, everything the build, the tests and the game need. Does nothing when all is present.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config lld
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev liblzo2-dev
    glslang-dev glslang-tools libspirv-cross-c-shared-dev
    libgl-dev libegl-dev libgl1-mesa-dri
    libstb-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra fonts-liberation
    # The X server's core fonts: SDL's X11 message box draws with them.
    xvfb xauth xdotool x11-apps x11-utils xfonts-base
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
