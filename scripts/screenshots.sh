#!/bin/sh
# Takes a screenshot of every screen from the real game, drawn in a virtual X
# display (Xvfb) through SDL's X11 driver, and writes them as PNGs to
# docs/screens/ with a contact sheet of all of them (docs/screens/contact-sheet.jpg),
# and the whole display of a 1920 x 1080 desktop with the game in full screen
# (docs/screenshot-fullscreen.png).
#
#   scripts/screenshots.sh [--scale N] [BUILD_DIR]
#
# The pictures are drawn at scale N (1-4, default 2: 480 x 640) from the game
# in BUILD_DIR (default: build, as ./play.sh makes it).
#
# Every picture comes from a run of the game with a script of key presses
# and taps. Screens that need a game in a certain state (level 60, the open
# exit, the last life) start from a continue save written here the way the
# game writes it, with the level's own maze and start positions from the
# build's level file.
#
# Needs the Debian packages xvfb and imagemagick (scripts/deps.sh installs them).
set -e
cd "$(dirname "$0")/.."
scale=2
if [ "$1" = --scale ]; then
    scale=$2
    shift 2
fi
case $scale in 1 | 2 | 3 | 4) ;; *)
    echo "screenshots.sh: --scale needs 1, 2, 3 or 4" >&2
    exit 2
    ;;
esac
build=${1:-build}
game=$build/game/orchardia
for tool in Xvfb convert montage import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "screenshots.sh: $tool is missing; install it with: sudo apt-get install -y xvfb imagemagick" >&2
        exit 1
    fi
done
if [ ! -x "$game" ]; then
    echo "screenshots.sh: no game in $build/game/; build it first (./play.sh or cmake --build $build)" >&2
    exit 1
fi
media=$(cd "$build/game/media" && pwd)

work=$(mktemp -d /tmp/orchardia-shots-XXXXXX)
xvfb=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Starts Xvfb with a screen of the given size; it picks a free display and
# writes its number to the file.
start_xvfb() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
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
}
start_xvfb 1280x1024x24

# Positions are design pixels times the scale; keys are the handheld's codes.
at() { echo "$(($1 * scale)) $(($2 * scale))"; }
key() { printf 'key down %s\nwait 2\nkey up %s\nwait 2\n' "$1" "$1"; }
keys() {
    k=$1
    n=$2
    while [ "$n" -gt 0 ]; do
        key "$k"
        n=$((n - 1))
    done
}
walk() { printf 'key down %s\nwait %s\nkey up %s\nwait 1\n' "$1" "$2" "$1"; }
wait_frames() { printf 'wait %s\n' "$1"; }
shot() { printf 'shot %s/%s.bmp\n' "$work" "$1"; }
# From the start picture through the sound prompt ("No") to the live main menu.
to_menu() {
    printf 'wait 2\nstylus down %s\nwait 2\nstylus up %s\nwait 4\n' "$(at 5 300)" "$(at 5 300)"
    key 39
    key 13
    wait_frames 40
}
# "New game", "medium", and the start level `downs` presses down the list;
# then the fade, the opponents' and the player's arrival.
new_game() {
    key 13
    key 13
    keys 40 "$1"
    key 13
    wait_frames 110
}
# "Continue" from the main menu, through the same arrival.
continue_game() {
    key 40
    key 13
    wait_frames 110
}

# A continue save for level LEVEL (1-60) with the level's maze and start
# positions from data.lvl, the medium skill and every start level unlocked.
#   save LEVEL FRUITS LIVES TOUCH
# FRUITS 0 leaves the maze without fruit, so the exit opens at once; TOUCH 1
# puts the player on the first opponent's start tile.
save() {
    awk -v level="$1" -v fruits="$2" -v lives="$3" -v touch="$4" '
        { for (i = 1; i <= NF; i++) t[n++] = $i }
        END {
            base = 1 + (level - 1) * 308
            for (r = 0; r < 17; r++)
                for (c = 0; c < 3; c++) p[r, c] = t[base + 1 + r * 3 + c]
            left = 0
            for (x = 0; x < 16; x++)
                for (y = 0; y < 16; y++) {
                    v = t[base + 52 + x * 16 + y]
                    if (v >= 100 && v <= 115) {
                        if (fruits) left++
                        else v = 0
                    }
                    g[x, y] = v
                }
            px = p[0, 0]
            py = p[0, 1]
            if (touch)
                for (s = 13; s >= 0; s--)
                    if (p[2 + s, 2] > 0) { px = p[2 + s, 0]; py = p[2 + s, 1] }
            printf "%d 0 0 0 0 0 0 0 %d %d %d ", level - 1, left, 1000 * level, lives
            for (x = 0; x < 18; x++)
                for (y = 0; y < 18; y++) printf "%d ", (x < 16 && y < 16) ? g[x, y] : 0
            for (s = 0; s < 14; s++) printf "%d %d 0.000000 0.000000 0 none ", p[2 + s, 0], p[2 + s, 1]
            split("0.5 0.5 0.5 0.5 0.5 1 1 1 1 1", speed, " ")
            split("1 1 2 6 2 4 5 7 1 5", chase, " ")
            for (k = 1; k <= 10; k++) printf "%f %d ", speed[k], chase[k]
            printf "0 4 %d %d 0 0 0 none none 5", px, py
        }' "$media/data.lvl"
}

# Runs the game on the script from standard input, in a private copy of the
# game folder, with the continue save SAVE_TEXT when it is set.
#   run NAME
run() {
    name=$1
    dir=$work/run-$name
    mkdir -p "$dir/media"
    cp "$game" "$dir/orchardia"
    for f in "$media"/*; do
        case ${f##*/} in cont.tll*) continue ;; esac
        ln -s "$f" "$dir/media/${f##*/}"
    done
    if [ -n "$SAVE_TEXT" ]; then printf '%s' "$SAVE_TEXT" >"$dir/media/cont.tll"; fi
    { cat; printf 'quit\n'; } >"$dir/script.txt"
    DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        "$dir/orchardia" --scale "$scale" --fast --seed 12 --script "$dir/script.txt" >"$dir/game.log" 2>&1 || {
        echo "screenshots.sh: the game failed in the run for $name:" >&2
        cat "$dir/game.log" >&2
        exit 1
    }
}

SAVE_TEXT=""
{
    wait_frames 2
    shot 01-start
    printf 'stylus down %s\nwait 2\nstylus up %s\nwait 4\n' "$(at 5 300)" "$(at 5 300)"
    shot 02-sound-prompt
    key 39
    key 13
    wait_frames 40
    shot 03-main-menu
    keys 40 2
    key 13 # How to play
    wait_frames 40
    shot 04-rules
    key 13 # on to the controls
    wait_frames 40
    shot 05-controls
    key 13
    wait_frames 40
    keys 40 3
    key 13 # Credits
    wait_frames 40
    shot 06-credits
} | run menus

# The options page and its keys, at the set's scale and at scale 1. The
# script's named keys are the desktop's own ("o" opens the page).
options_pages() {
    to_menu
    key o
    wait_frames 40
    shot "20-options$1"
    keys 40 7
    key 13 # Keys
    wait_frames 4
    shot "21-options-keys$1"
}
options_pages "" | run options
set_scale=$scale
scale=1
options_pages -scale1 | run options-scale1
scale=$set_scale

# With a save, so that every start level is offered.
SAVE_TEXT=$(save 1 1 3 0)
{
    to_menu
    key 13 # New game
    wait_frames 4
    shot 07-skill
    key 13 # medium
    wait_frames 4
    shot 08-start-level
    key 13 # level 1
    wait_frames 110
    walk 38 16 # up, left, up, left: a trail of eaten fruit and score pop-ups
    walk 37 24
    walk 38 16
    walk 37 16
    shot 09-level-1
    key 112 # the soft key opens the quit dialog
    wait_frames 4
    shot 13-quit-dialog
    key 39 # "No"
    key 13
    key p # P pauses (a desktop key, by its name)
    wait_frames 4
    shot 14-pause
} | run level1

{
    to_menu
    new_game 3 # start level 30 (the save unlocks it)
    walk 39 16
    walk 40 16
    shot 11-level-30
} | run level30

SAVE_TEXT=$(save 60 1 3 0)
{
    to_menu
    continue_game
    walk 37 16
    walk 38 16
    shot 12-level-60
} | run level60

# Level 1 without fruit: the exit opens at once and the time runs out.
SAVE_TEXT=$(save 1 0 3 0)
{
    to_menu
    continue_game
    wait_frames 40
    shot 10-exit-open
    wait_frames 300
    shot 15-statistics
} | run statistics

SAVE_TEXT=$(save 5 1 0 1)
{
    to_menu
    continue_game
    wait_frames 40
    shot 16-game-over
    key 13 # the score is a high score: its name
    wait_frames 40
    for k in 65 78 78 65; do key "$k"; done
    shot 18-high-score-name
    key 13
    wait_frames 40
    shot 19-high-scores
} | run gameover

SAVE_TEXT=$(save 60 0 3 0)
{
    to_menu
    continue_game
    wait_frames 300
    shot 17-final-screen
} | run final

out=docs/screens
mkdir -p "$out"
rm -f "$out"/[0-9]*.png "$out"/contact-sheet.*
for bmp in "$work"/*.bmp; do
    name=$(basename "$bmp" .bmp)
    convert "$bmp" -strip "$out/$name.png"
    echo "$out/$name.png"
done
# The contact sheet: every screenshot at 240 x 320 with its name below.
montage -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 13 -label '%t' \
    -geometry 240x320+6+6 -tile 6x -background '#303038' -fill '#e0e0e8' \
    "$out"/[0-9]*.png -strip -quality 90 "$out/contact-sheet.jpg"
echo "$out/contact-sheet.jpg"

# Full screen on a 1920 x 1080 desktop: level 1 at scale 3, the whole display
# taken once the game has drawn it, at half size for the README.
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null || true
start_xvfb 1920x1080x24
scale=3
dir=$work/run-fullscreen
mkdir -p "$dir"
{
    to_menu
    new_game 0
    walk 38 16
    walk 37 24
    printf 'shot %s/shown.bmp\nwait 50\nquit\n' "$dir"
} >"$dir/script.txt"
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$work/run-menus/orchardia" --seed 12 --scale 3 --fullscreen --script "$dir/script.txt" >"$dir/game.log" 2>&1 &
game_pid=$!
i=0
while [ ! -s "$dir/shown.bmp" ]; do
    i=$((i + 1))
    if [ "$i" -gt 600 ] || ! kill -0 "$game_pid" 2>/dev/null; then
        echo "screenshots.sh: the game in full screen failed:" >&2
        cat "$dir/game.log" >&2
        exit 1
    fi
    sleep 0.1
done
DISPLAY=$display import -window root "$dir/full.png"
wait "$game_pid" || {
    echo "screenshots.sh: the game in full screen failed:" >&2
    cat "$dir/game.log" >&2
    exit 1
}
game_pid=""
convert "$dir/full.png" -resize 50% -strip docs/screenshot-fullscreen.png
echo docs/screenshot-fullscreen.png
