#!/bin/sh
# Installs what is missing, builds the game with its media and starts it.
set -e
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
exec build/game/orchardia "$@"
