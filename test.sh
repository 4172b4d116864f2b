#!/bin/sh
# Installs what is missing, builds everything and runs every test headless.
# ctest runs each case in a process of its own and, in the first tree, each
# test program once more whole in a shuffled order (tests/CMakeLists.txt).
set -e
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The web page, built with emscripten and played in headless Chromium
# (README, "In a browser"); its libraries are built once per machine.
scripts/web-build.sh
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error && npm test)
# The game's tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# in a tree that copies the media of the first instead of building and
# running the generators again, then the committed fuzz corpora replayed
# under them (README, "Reliability"; docs/performance.md, "The suite").
# Both are built by clang, which compiles the sanitized code in well under
# half the time GCC takes.
# A tree that another compiler configured is made afresh: CMake would drop
# the options below with its cache.
if [ -f build-sanitize/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-14' build-sanitize/CMakeCache.txt; then
    rm -rf build-sanitize
fi
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORCHARDIA_SANITIZE=ON \
      -DORCHARDIA_MEDIA_FROM_BUILD="$PWD/build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14
cmake --build build-sanitize -j"$(nproc)"
# LeakSanitizer's suppressions (fuzz/lsan.supp) are built into the programs
# (cmake/lsan_suppressions.cmake): the tests that run the game as another user
# read no file of this tree, which that user may not be allowed to read.
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14
cmake --build build-fuzz -j"$(nproc)"
ctest --test-dir build-fuzz --output-on-failure -j"$(nproc)"
