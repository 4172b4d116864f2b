// Small fixture levels for the play tests: a maze drawn as text, written into
// level 0 of the level set and into the working map.
#pragma once
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/random.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/round.h"
#include "game/reset.h"
#include "game/statistics.h"

namespace play_fixture {

// 15 rows of 15 characters: '#' wall (code 1), '.' floor, 'a'-'p' fruit codes
// 100-115, 'P' the player's start, 'E' the exit (both floor), '0'-'9' the
// start tile of opponent slot 0-9 (floor). Slot kinds are set separately.
inline void load_maze(const std::vector<std::string> &rows) {
    std::memset(&levels.grid[0], 0, sizeof levels.grid[0]);
    std::memset(&levels.points[0], 0, sizeof levels.points[0]);
    for (int y = 1; y <= 15; y++) {
        for (int x = 1; x <= 15; x++) {
            char c = rows[y - 1][x - 1];
            int code = 0;
            if (c == '#') code = 1;
            if (c >= 'a' && c <= 'p') code = 100 + (c - 'a');
            if (c == 'P') levels.points[0][0][0] = x, levels.points[0][0][1] = y;
            if (c == 'E') levels.points[0][1][0] = x, levels.points[0][1][1] = y;
            if (c >= '0' && c <= '9') {
                levels.points[0][2 + (c - '0')][0] = x;
                levels.points[0][2 + (c - '0')][1] = y;
            }
            levels.grid[0][x][y] = code;
        }
    }
    for (int x = 0; x < 16; x++)
        for (int y = 0; y < 16; y++) play_map.tile[x][y] = levels.grid[0][x][y];
}

inline void set_kind(int slot, int kind) { levels.points[0][2 + slot][2] = kind; }

// Puts the figures on their start tiles as a level start does, without
// touching pictures, music or the random generator.
inline void place_figures() {
    const int (*p)[3] = levels.points[0];
    player.tile_x = p[0][0];
    player.tile_y = p[0][1];
    player.offset_x = player.offset_y = 0;
    player.blink = 0;
    player.move_dir = "none";
    player.anim_dir = "none";
    player.anim_frame = 0;
    player.anim_div = 4;
    for (int i = 0; i < 14; i++) {
        opponents[i].tile_x = p[2 + i][0];
        opponents[i].tile_y = p[2 + i][1];
        opponents[i].offset_x = opponents[i].offset_y = 0;
        opponents[i].dir = "none";
        opponents[i].anim_frame = 0;
    }
}

// The game as it starts, with three lives, in play, and no input.
inline void reset_game_state() {
    reset_game();
    lives = 3;
    std::memset(&input, 0, sizeof input);
    input.hold_off_frames = 12;
    set_state(State::play, Drops::nothing);
}

inline int count_fruits() {
    int n = 0;
    for (int x = 1; x <= 15; x++)
        for (int y = 1; y <= 15; y++)
            if (play_map.tile[x][y] >= 100 && play_map.tile[x][y] <= 115) n++;
    return n;
}

// The first n numbers of the C library's rand() after srand(seed): what the
// game's generator draws after seed_random(seed).
inline std::vector<int> draws_after_seed(unsigned seed, int n) {
    std::srand(seed);
    std::vector<int> v;
    for (int i = 0; i < n; i++) v.push_back(std::rand());
    return v;
}

}  // namespace play_fixture
