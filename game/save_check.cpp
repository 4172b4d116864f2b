#include "game/save_check.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/number_text.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/round.h"
#include "game/save.h"
#include "game/statistics.h"

namespace {

// "the player's offset_y (value 444 of 449)"
std::string named(const void *at, const std::string &what) {
    const std::vector<StateValue> &list = saved_values();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].at == at)
            return what + " (value " + std::to_string(i + 1) + " of " + std::to_string(list.size()) + ")";
    return what;
}

std::string number(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// The counters of the first block and the player's, with the ranges play
// keeps them in (generous where play has no bound of its own, far below
// where adding one would overflow).
struct Counter {
    const char *name;
    int *at;
    int low, high;
};

std::string counter_fault(const SavedValues &save) {
    const int long_count = 1000000000;  // frames or steps: over a year of play
    const Counter counters[] = {
        {"rounds_since_bonus", &rounds_since_bonus, 0, 2},
        {"fruit_chain", &fruit_chain, 0, 240},  // 16 points and one more for each of 224 fruits after
        {"phase_count", &phase_count, 0, 1000},
        {"exit_countdown", &exit_countdown, 0, 250},
        {"level_steps", &level_steps, 0, long_count},
        {"level_frames", &level_frames, 0, long_count},
        {"fruits_left", &fruits_left, 0, 225},
        {"lives", &lives, 0, 1000000},
        {"the player's anim_div", &player.anim_div, 1, 16},
        {"the player's blink", &player.blink, 0, 100},
    };
    for (const Counter &c : counters) {
        const int v = save.integer(c.at);
        if (v < c.low || v > c.high)
            return named(c.at, c.name) + " is " + std::to_string(v) + ", outside " + std::to_string(c.low) + "-" +
                   std::to_string(c.high);
    }
    const int fruit = save.integer(&last_fruit);
    if (fruit != 0 && (fruit < 100 || fruit > 115))
        return named(&last_fruit, "last_fruit") + " is " + std::to_string(fruit) + ", not 0 or a fruit 100-115";
    const int frames = 16 * save.integer(&player.anim_div);
    const int frame = save.integer(&player.anim_frame);
    if (frame < 0 || frame >= frames)
        return named(&player.anim_frame, "the player's anim_frame") + " is " + std::to_string(frame) + ", outside 0-" +
               std::to_string(frames - 1);
    return std::string();
}

// The axis and sign a heading moves a figure along: +1 right or down, -1
// left or up.
struct Heading {
    int x = 0, y = 0;
};
Heading heading(const std::string &dir) {
    Heading h;
    if (dir == "right") h.x = 1;
    if (dir == "left") h.x = -1;
    if (dir == "down") h.y = 1;
    if (dir == "up") h.y = -1;
    return h;
}

// A figure between tiles is offset only along its heading, in its direction:
// every step starts from the tile, and a turn starts from the tile too.
std::string off_heading(const void *at, const std::string &who, const char *axis, double offset, int sign,
                        const std::string &dir) {
    if (offset == 0 || (offset > 0 ? 1 : -1) == sign) return std::string();
    return named(at, who + "'s " + axis) + " is " + number(offset) + ", not along its heading \"" + dir + "\"";
}

// A wall of the saved map (codes 1-16), which no figure stands on or walks into.
bool is_wall(const SavedValues &save, int x, int y) {
    const int code = save.integer(&play_map.tile[x][y]);
    return code >= 1 && code <= 16;
}

std::string wall_fault(const SavedValues &save, const std::string &what, int x, int y) {
    return what + " " + std::to_string(x) + "," + std::to_string(y) + " is a wall: " +
           named(&play_map.tile[x][y], "a map tile") + " is " + std::to_string(save.integer(&play_map.tile[x][y]));
}

// The player steps 2 pixels a frame per scale unit and arrives at 16; it
// sets out only towards a tile that is open.
std::string player_fault(const SavedValues &save) {
    const int step = 2 * save_unit_scale, tile = 16 * save_unit_scale;
    const Heading h = heading(save.word(&player.move_dir));
    // The tiles are 1-15 and the heading stays on the board (checked before).
    const int x = save.integer(&player.tile_x), y = save.integer(&player.tile_y);
    if (is_wall(save, x, y)) return wall_fault(save, "the player's tile", x, y);
    if ((h.x || h.y) && is_wall(save, x + h.x, y + h.y))
        return wall_fault(save, "the tile the player heads for \"" + save.word(&player.move_dir) + "\",", x + h.x,
                          y + h.y);
    const struct {
        int *at;
        const char *axis;
        int sign;
    } axes[] = {{&player.offset_x, "offset_x", h.x}, {&player.offset_y, "offset_y", h.y}};
    for (const auto &a : axes) {
        const int v = save.integer(a.at);
        if (v % step != 0 || v <= -tile || v >= tile)
            return named(a.at, std::string("the player's ") + a.axis) + " is " + std::to_string(v) +
                   ", not a multiple of " + std::to_string(step) + " between " + std::to_string(step - tile) +
                   " and " + std::to_string(tile - step);
        const std::string fault = off_heading(a.at, "the player", a.axis, v, a.sign, save.word(&player.move_dir));
        if (!fault.empty()) return fault;
    }
    return std::string();
}

// Whether an opponent walking `speed` pixels a frame from the tile's edge,
// wrapping at each tile, stands `offset` pixels (its size) from a tile.
bool on_opponent_grid(double offset, double speed, double tile) {
    const double tolerance = 0.05;  // float sums over many frames, and %f's six decimals
    double at = 0;
    for (int n = 0; n < 4096; ++n) {
        if (std::fabs(at - offset) < tolerance) return true;
        at += speed;
        if (at >= tile) at -= tile;
        if (n > 0 && at < tolerance) break;  // back at the start: every place has been seen
    }
    return false;
}

std::string opponent_fault(const SavedValues &save) {
    const int level = save.integer(&level_index);
    const double tile = 16.0 * save_unit_scale;
    for (int k = 0; k < 10; ++k) {
        const float speed = save.fraction(&kind_speed[k]);
        if (!(speed > 0.0f && speed <= 16.0f))
            return named(&kind_speed[k], "kind_speed") + " is " + number(speed) + ", outside a tile a frame (0-16]";
    }
    for (int i = 0; i < 14; ++i) {
        const int kind = levels.points[level][2 + i][2];
        if (kind <= 0 || kind > 10) continue;  // an empty slot is never moved or drawn
        const Opponent &o = opponents[i];
        const std::string who = "opponent " + std::to_string(i);
        const int x = save.integer(&o.tile_x), y = save.integer(&o.tile_y);
        if (is_wall(save, x, y)) return wall_fault(save, who + "'s tile", x, y);
        const int frame = save.integer(&o.anim_frame);
        if (frame < 0 || frame >= 64)
            return named(&o.anim_frame, who + "'s anim_frame") + " is " + std::to_string(frame) + ", outside 0-63";
        const std::string dir = save.word(&o.dir);
        const Heading h = heading(dir);
        const double speed = save.fraction(&kind_speed[kind - 1]) * save_unit_scale;
        const struct {
            const float *at;
            const char *axis;
            int sign;
        } axes[] = {{&o.offset_x, "offset_x", h.x}, {&o.offset_y, "offset_y", h.y}};
        for (const auto &a : axes) {
            const double v = save.fraction(a.at);
            if (!(std::fabs(v) < tile) || !on_opponent_grid(std::fabs(v), speed, tile))
                return named(a.at, who + "'s " + a.axis) + " is " + number(v) + ", not a place its steps of " +
                       number(speed) + " reach within its tile";
            const std::string fault = off_heading(a.at, who, a.axis, v, a.sign, dir);
            if (!fault.empty()) return fault;
        }
    }
    return std::string();
}

}  // namespace

std::string implausible_save_value(const SavedValues &save) {
    std::string fault = counter_fault(save);
    if (fault.empty()) fault = player_fault(save);
    if (fault.empty()) fault = opponent_fault(save);
    return fault;
}
