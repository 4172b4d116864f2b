#!/bin/sh
# Builds the web page into build-web/page/: SDL and libopenmpt for
# WebAssembly (once per machine, scripts/web-libs.sh), the media by the
# native generators in build/, then the game with emcmake.
set -e
cd "$(dirname "$0")/.."
# emscripten's JavaScript optimiser loads Debian's node-acorn from there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc 2>/dev/null || echo 2)
cache=$(scripts/web-libs.sh)
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target media -j"$jobs"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr/local -DORCHARDIA_WEB_CACHE="$cache" \
    -DORCHARDIA_WEB_MEDIA="$PWD/build/game/media" -DORCHARDIA_WEB_GFXGEN="$PWD/build/tools/gfxgen/gfxgen" >/dev/null
cmake --build build-web -j"$jobs"
echo "The page is in build-web/page/"
