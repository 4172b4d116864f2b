#!/bin/sh
# Installs what is missing, builds the game with its media and starts it.
#
#   ./play.sh [game options...]      e.g. ./play.sh --scale 3 --fullscreen
#
# Every argument goes to the game. --scale N (1, 2, 3 or 4) picks the scale
# at start without a rebuild, since the pictures of every scale are built;
# a value that is not a scale is refused here, before anything is built.
set -e
cd "$(dirname "$0")"

prev=""
for arg in "$@"; do
    value=""
    given=""
    case $prev$arg in
    --scale) ;;
    --scale=*) value=${arg#--scale=} given=1 ;;
    esac
    if [ "$prev" = --scale ]; then
        value=$arg
        given=1
    fi
    if [ -n "$given" ]; then
        case $value in
        1 | 2 | 3 | 4) ;;
        *)
            echo "play.sh: --scale takes 1, 2, 3 or 4, not \"$value\"" >&2
            exit 2
            ;;
        esac
    fi
    prev=""
    [ "$arg" = --scale ] && [ -z "$given" ] && prev=--scale
done
if [ "$prev" = --scale ]; then
    echo "play.sh: --scale needs a value: 1, 2, 3 or 4" >&2
    exit 2
fi

scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
exec build/game/orchardia "$@"
