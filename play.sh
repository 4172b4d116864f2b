#!/bin/sh
# Installs what is missing, builds the game with its media and starts it.
#
#   ./play.sh [--scale N] [game options...]
#
# --scale N (1, 2, 3 or 4) plays in a window of 240N x 320N pixels. Scale 2
# is the game in build/, as without the option; any other scale is a copy of
# the game in build-scaleN/ whose pictures are drawn and whose config.tll is
# written for that scale, with a continue save of its own (a save holds pixel
# positions of one scale). Every other argument goes to the game.
set -e
cd "$(dirname "$0")"

scale=""
given=""
n=$#
while [ "$n" -gt 0 ]; do
    arg=$1
    shift
    n=$((n - 1))
    case $arg in
    --scale)
        if [ "$n" -eq 0 ]; then
            echo "play.sh: --scale needs a value: 1, 2, 3 or 4" >&2
            exit 2
        fi
        scale=$1
        given=1
        shift
        n=$((n - 1))
        ;;
    --scale=*)
        scale=${arg#--scale=}
        given=1
        ;;
    *) set -- "$@" "$arg" ;;  # kept, in order, for the game
    esac
done
case $given$scale in
"" | 11 | 12 | 13 | 14) ;;
*)
    echo "play.sh: --scale takes 1, 2, 3 or 4, not \"$scale\"" >&2
    exit 2
    ;;
esac

scripts/deps.sh
if [ -z "$given" ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j"$(nproc)"
    exec build/game/orchardia "$@"
fi
dir=build-scale$scale
[ "$scale" = 2 ] && dir=build
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORCHARDIA_SCALE="$scale"
if [ "$dir" = build ]; then
    cmake --build build -j"$(nproc)"
else
    # Only the game and its media: the tests are built and run in build/.
    cmake --build "$dir" -j"$(nproc)" --target orchardia
fi
exec "$dir/game/orchardia" "$@"
