#include "game/opponents.h"

#include <cstdlib>

#include "app/random.h"
#include "app/settings.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/player.h"
#include "game/round.h"
#include "res/assets.h"

Opponent opponents[14] = {
    {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0},
    {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0},
    {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0},
    {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0},
    {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0},
};
const int opponent_anim_div = 4;

const char *const skill_words[3] = {"easy", "medium", "hard"};

int skill_of_word(const std::string &word) {
    for (int s = 0; s < 3; s++)
        if (word == skill_words[s]) return s;
    return -1;
}

const SkillSet skill_sets[3] = {
    {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f}, {1, 1, 1, 4, 2, 3, 3, 4, 1, 3}},
    {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {1, 1, 2, 6, 2, 4, 5, 7, 1, 5}},
    {{0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.5f, 1.5f}, {1, 2, 3, 8, 3, 5, 7, 9, 2, 7}},
};
// Before any skill is chosen the tables hold the hard set.
float kind_speed[10] = {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.5f, 1.5f};
int kind_chase[10] = {1, 2, 3, 8, 3, 5, 7, 9, 2, 7};

int opponent_kind(int slot) { return levels.points[level_index][2 + slot][2]; }

std::string opposite(const std::string &dir) {
    if (dir == "down") return "up";
    if (dir == "up") return "down";
    if (dir == "left") return "right";
    if (dir == "right") return "left";
    return "none";
}

namespace {
int group_start(const std::string &dir) {
    if (dir == "left") return 4 * opponent_anim_div;
    if (dir == "down") return 8 * opponent_anim_div;
    if (dir == "up") return 12 * opponent_anim_div;
    return 0;
}

const char *const random_dirs[4] = {"left", "right", "up", "down"};

// The chase: when the player shares the opponent's row or column and the
// first tile towards it is open, head that way. Walls further on are ignored.
const char *chase_choice(const Opponent &o) {
    const int px = player.tile_x, py = player.tile_y;
    if (o.tile_x == px && o.tile_y > py) return is_open(o.tile_x, o.tile_y, "up") ? "up" : nullptr;
    if (o.tile_x == px && o.tile_y < py) return is_open(o.tile_x, o.tile_y, "down") ? "down" : nullptr;
    if (o.tile_y == py && o.tile_x < px) return is_open(o.tile_x, o.tile_y, "right") ? "right" : nullptr;
    if (o.tile_y == py && o.tile_x > px) return is_open(o.tile_x, o.tile_y, "left") ? "left" : nullptr;
    return nullptr;
}
}  // namespace

std::string choose_direction(int slot, int k) {
    Opponent &o = opponents[slot];
    const std::string cur = o.dir;
    std::string choice;
    if (kind_chase[k] >= 2) {
        int r = random_number() % 10;
        if (r < kind_chase[k]) {
            if (const char *c = chase_choice(o)) choice = c;
        }
    }
    if (choice.empty()) {
        // Boxed in on all four sides there is nothing to draw for: the
        // opponent keeps its heading and stands where it is.
        bool any_open = false;
        for (const char *d : random_dirs) any_open = any_open || is_open(o.tile_x, o.tile_y, d);
        if (!any_open) return cur;
        // A random open way; turning back is accepted only after three
        // turn-back candidates have been rejected in this choice.
        int rejects = 0;
        for (;;) {
            const char *candidate = random_dirs[random_number() % 4];
            if (opposite(candidate) == cur && rejects < 3) {
                rejects += 1;
                continue;
            }
            if (is_open(o.tile_x, o.tile_y, candidate)) {
                choice = candidate;
                break;
            }
        }
    }
    if (choice != cur) o.anim_frame = group_start(choice);
    return choice;
}

namespace {
// One frame of walking for slot i along one axis.
// sign: +1 for down/right, -1 for up/left.
void walk(int i, int k, float &offset, int &tile, int sign, int anim_lo, int anim_hi, const char *side1,
          const char *side2) {
    Opponent &o = opponents[i];
    const float v = kind_speed[k] * scale;
    const float T = static_cast<float>(16 * scale);
    offset += sign * v;
    o.anim_frame += 1;
    if (o.anim_frame >= anim_hi) o.anim_frame = anim_lo;
    bool moved = false;
    if (sign > 0 && offset >= T) {
        offset -= T;
        tile += 1;
        moved = true;
    } else if (sign < 0 && offset <= -T) {
        offset += T;
        tile -= 1;
        moved = true;
    }
    if (!moved) return;
    const std::string ahead = o.dir;
    if (!is_open(o.tile_x, o.tile_y, ahead)) {
        offset = 0.0f;
        o.dir = choose_direction(i, k);
    } else if (is_open(o.tile_x, o.tile_y, side1) || is_open(o.tile_x, o.tile_y, side2)) {
        std::string next = choose_direction(i, k);
        if (next != o.dir) offset = 0.0f;
        o.dir = next;
    }
}
}  // namespace

void move_opponents() {
    const int d = opponent_anim_div;
    for (int i = 0; i < 14; i++) {
        const int kind = opponent_kind(i);
        if (kind <= 0) continue;
        const int k = kind - 1;
        Opponent &o = opponents[i];
        if (o.dir == "none") {
            o.dir = choose_direction(i, k);
        } else if (!is_open(o.tile_x, o.tile_y, o.dir)) {
            // Only a save can head an opponent into a wall (in play every
            // heading leads to an open tile). It goes back onto its tile and
            // chooses again; boxed in, it keeps standing there.
            if (o.dir == "left" || o.dir == "right")
                o.offset_x = 0.0f;
            else
                o.offset_y = 0.0f;
            o.dir = choose_direction(i, k);
        } else if (o.dir == "down") {
            walk(i, k, o.offset_y, o.tile_y, 1, 8 * d, 12 * d, "left", "right");
        } else if (o.dir == "up") {
            walk(i, k, o.offset_y, o.tile_y, -1, 12 * d, 16 * d, "left", "right");
        } else if (o.dir == "right") {
            walk(i, k, o.offset_x, o.tile_x, 1, 0, 4 * d, "up", "down");
        } else if (o.dir == "left") {
            walk(i, k, o.offset_x, o.tile_x, -1, 4 * d, 8 * d, "up", "down");
        }
    }
}

void draw_opponents() {
    for (int i = 0; i < 14; i++) {
        const int kind = opponent_kind(i);
        if (kind <= 0) continue;
        const Opponent &o = opponents[i];
        sprite &picture = opponent_pictures[kind - 1];
        picture.x = static_cast<float>((o.tile_x - 1) * 16 * scale) + o.offset_x;
        picture.y = static_cast<float>((o.tile_y - 1) * 16 * scale) + o.offset_y;
        picture.ChooseBlit(o.anim_frame / 4);
    }
}

void start_appearance_puffs() {
    for (int i = 0; i < 14; i++) {
        if (opponent_kind(i) <= 0) continue;
        const Opponent &o = opponents[i];
        const float x = static_cast<float>((o.tile_x - 1) * 16 * scale) + o.offset_x;
        const float y = static_cast<float>((o.tile_y - 1) * 16 * scale) + o.offset_y;
        start_puff(static_cast<int>(x), static_cast<int>(y));
    }
}
