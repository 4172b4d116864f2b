/*
 * Turns level_index into a level ready to play: set_up_level loads its scenery and walls, copies
 * its grid into play_map, then puts the player, the opponents and the exit smoke at their starting
 * points. The levels must be loaded and level_index set before it is called. Play works on the
 * copy in play_map, so the grid in levels can fill it again. reload_scenery renews just the
 * pictures and leaves the board alone.
 */
#include "game/level_setup.h"

#include <cstdlib>
#include <string>

#include "app/input.h"
#include "app/number_text.h"
#include "app/random.h"
#include "app/settings.h"
#include "game/levels.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/round.h"
#include "res/audio.h"

PlayMap play_map;
int level_index = 0;
int fruits_left = 0;
sprite background;
sprite wall;
sprite wall_shadow;

namespace {
const char *background_name(int index) {
    if (index <= 8) return "back1.jpg";
    if (index <= 17) return "back2.jpg";
    if (index <= 26) return "back3.jpg";
    if (index <= 37) return "back4.jpg";
    if (index <= 44) return "back5.jpg";
    if (index <= 53) return "back6.jpg";
    return "back7.jpg";
}

const char *const level_modules[5] = {"fruit.mod", "fruits2.mod", "fruits4.mod", "fruits5.mod", "fruits6.mod"};
}  // namespace

void choose_scenery() {
    StopMusic();
    background.Load(picture_dir().c_str(), background_name(level_index), false, false);
    // The five modules take turns: index 7 gives 7 % 5 = 2, fruits4.mod.
    music.Load(media_dir.c_str(), level_modules[level_index % 5]);
    music.Play();
}

void reload_scenery() {
    const std::string dir = picture_dir();
    background.Reload(dir.c_str());
    wall.Reload(dir.c_str());
    wall_shadow.Reload(dir.c_str());
    // A frame is 16 pixels times the scale, so its size is set again whenever the scale may have
    // changed.
    const float tile = static_cast<float>(16 * scale);
    wall.frame_w = wall.frame_h = tile;
    wall_shadow.frame_w = wall_shadow.frame_h = tile;
}

void set_up_level() {
    choose_scenery();

    // Six wall sets in rotation, beginning at 1: index 0 gives mur1, index 5 gives mur0.
    const std::string set = number_text((level_index + 7) % 6);
    wall.Load(picture_dir().c_str(), ("mur" + set + ".bmp").c_str(), true, false);
    wall_shadow.Load(picture_dir().c_str(), ("mur" + set + "c.bmp").c_str(), true, false);
    const float tile = static_cast<float>(16 * scale);
    wall.frame_w = wall.frame_h = tile;
    wall_shadow.frame_w = wall_shadow.frame_h = tile;

    fruits_left = 0;
    phase_count = 0;
    fruit_chain = 0;
    last_fruit = 0;

    // A key held from the previous screen must not move the player.
    clear_keys();

    // Exactly one random number per cell, column by column.
    for (int x = 0; x < 16; x++) {
        for (int y = 0; y < 16; y++) {
            const int code = levels.grid[level_index][x][y];
            play_map.tile[x][y] = code;
            const int r = random_number();
            // The offset is added to a wall's code when it is drawn: code 5 with offset 32 shows
            // frame 37.
            play_map.variant[x][y] = (r % 4) * 16;
            if (code >= 100 && code <= 115) fruits_left += 1;
        }
    }

    // Row 0 is the player's start, row 1 the exit, rows 2-15 the fourteen opponents.
    const int (*points)[3] = levels.points[level_index];
    player.tile_x = points[0][0];
    player.tile_y = points[0][1];
    player.offset_x = 0;
    player.offset_y = 0;
    player.blink = 0;

    for (Opponent &o : opponents) o.offset_y = 0.0f;
    for (Opponent &o : opponents) o.offset_x = 0.0f;
    for (int i = 0; i < 14; i++) {
        opponents[i].tile_x = points[2 + i][0];
        opponents[i].tile_y = points[2 + i][1];
    }

    player.move_dir = "none";
    player.anim_dir = player.move_dir;
    early_turn = "none";
    for (Opponent &o : opponents) o.dir = "none";

    level_steps = 0;
    level_frames = 0;
    free_score_popups();
    exit_countdown = 0;

    const int ex = points[1][0];
    const int ey = points[1][1];
    // Tile 1 lies at pixel 0; the smoke starts half a tile up and left of the exit's corner: at
    // scale 2, ex = 3 gives 64 - 16 = 48.
    start_exit_smoke(exit_smoke, (ex - 1) * 16 * scale - 8 * scale, (ey - 1) * 16 * scale - 8 * scale);
}
