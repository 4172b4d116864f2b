#!/bin/sh
# Takes the README's screenshots from the real game: the main menu and a level
# in play, drawn in a virtual X display (Xvfb) through SDL's X11 driver, and
# the whole display of a 1920 x 1080 desktop with the game in full screen;
# writes them as PNGs to docs/.
#
#   scripts/screenshots.sh [BUILD_DIR]      (default: build, as ./play.sh makes it)
#
# Needs the Debian packages xvfb and imagemagick (scripts/deps.sh installs them).
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
game=$build/game/orchardia
for tool in Xvfb convert import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "screenshots.sh: $tool is missing; install it with: sudo apt-get install -y xvfb imagemagick" >&2
        exit 1
    fi
done
if [ ! -x "$game" ]; then
    echo "screenshots.sh: no game in $build/game/; build it first (./play.sh or cmake --build $build)" >&2
    exit 1
fi
scale=$(awk '{ print $2; exit }' "$build/game/media/config.tll")

work=$(mktemp -d /tmp/orchardia-shots-XXXXXX)
xvfb=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A private copy of the game folder, so that a continue save in the build's
# media folder changes nothing and none is written there.
mkdir "$work/media"
cp "$game" "$work/orchardia"
for f in "$build"/game/media/*; do
    case ${f##*/} in cont.tll*) continue ;; esac
    ln -s "$(cd "$(dirname "$f")" && pwd)/${f##*/}" "$work/media/${f##*/}"
done

# Xvfb picks a free display and writes its number to the file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
i=0
while [ ! -s "$work/display" ]; do
    i=$((i + 1))
    if [ "$i" -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
        echo "screenshots.sh: Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
display=:$(cat "$work/display")

# Positions are design pixels times the scale; keys are the handheld's codes.
# make_script SCALE MENU_SHOT PLAY_SHOT WAIT_AFTER: the main menu, then a
# level in play after a short walk; WAIT_AFTER frames more before quitting.
make_script() {
    s=$1
    at() { echo "$(($1 * s)) $(($2 * s))"; }
    key() { printf 'key down %s\nwait 2\nkey up %s\nwait 2\n' "$1" "$1"; }
    walk() { printf 'key down %s\nwait %s\nkey up %s\nwait 1\n' "$1" "$2" "$1"; }
    printf 'wait 2\nstylus down %s\nwait 2\nstylus up %s\nwait 4\n' "$(at 5 300)" "$(at 5 300)"
    key 39 # "No" to sound
    key 13
    printf 'wait 40\nshot %s\n' "$2"
    key 13 # New game
    key 13 # skill: medium
    key 13 # level 1
    printf 'wait 150\n'
    walk 38 16 # up, left, up, left: a trail of eaten fruit and score pop-ups
    walk 37 24
    walk 38 16
    walk 37 16
    printf 'shot %s\nwait %s\nquit\n' "$3" "$4"
}
make_script "$scale" "$work/menu.bmp" "$work/play.bmp" 0 >"$work/script.txt"

DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$work/orchardia" --fast --seed 12 --scale "$scale" --script "$work/script.txt" >"$work/game.log" 2>&1 || {
    echo "screenshots.sh: the game failed:" >&2
    cat "$work/game.log" >&2
    exit 1
}

# Full screen on a 1920 x 1080 desktop: the same level at scale 3, the whole
# display taken once the game has drawn it, at half size for the README.
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null || true
rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
i=0
while [ ! -s "$work/display" ]; do
    i=$((i + 1))
    if [ "$i" -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
        echo "screenshots.sh: Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
display=:$(cat "$work/display")
make_script 3 "$work/menu3.bmp" "$work/shown.bmp" 50 >"$work/script3.txt"
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$work/orchardia" --seed 12 --scale 3 --fullscreen --script "$work/script3.txt" >"$work/game3.log" 2>&1 &
game_pid=$!
i=0
while [ ! -s "$work/shown.bmp" ]; do
    i=$((i + 1))
    if [ "$i" -gt 600 ] || ! kill -0 "$game_pid" 2>/dev/null; then
        echo "screenshots.sh: the game in full screen failed:" >&2
        cat "$work/game3.log" >&2
        exit 1
    fi
    sleep 0.1
done
DISPLAY=$display import -window root "$work/full.png"
wait "$game_pid" || {
    echo "screenshots.sh: the game in full screen failed:" >&2
    cat "$work/game3.log" >&2
    exit 1
}
game_pid=""

mkdir -p docs
for name in menu play; do
    convert "$work/$name.bmp" -strip "docs/screenshot-$name.png"
    echo "docs/screenshot-$name.png"
done
convert "$work/full.png" -resize 50% -strip docs/screenshot-fullscreen.png
echo docs/screenshot-fullscreen.png
