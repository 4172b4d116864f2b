#!/bin/sh
# Installs what is missing, builds everything and runs every test headless.
set -e
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the committed fuzz corpora replayed under them (README, "Reliability").
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORCHARDIA_SANITIZE=ON
cmake --build build-sanitize -j"$(nproc)"
LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp" ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14
cmake --build build-fuzz -j"$(nproc)"
ctest --test-dir build-fuzz --output-on-failure -j"$(nproc)"
