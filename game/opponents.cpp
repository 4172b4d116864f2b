#include "game/opponents.h"

#include "game/level_setup.h"
#include "game/levels.h"

Opponent opponents[14] = {
    {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0},
    {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0},
    {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0},
    {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0},
    {0, 0, 0, 0, "none", 0}, {0, 0, 0, 0, "none", 0},
};
const int opponent_anim_div = 4;

const SkillSet skill_sets[3] = {
    {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f}, {1, 1, 1, 4, 2, 3, 3, 4, 1, 3}},
    {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {1, 1, 2, 6, 2, 4, 5, 7, 1, 5}},
    {{0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.5f, 1.5f}, {1, 2, 3, 8, 3, 5, 7, 9, 2, 7}},
};
// Before any skill is chosen the tables hold the hard set.
float kind_speed[10] = {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.5f, 1.5f};
int kind_chase[10] = {1, 2, 3, 8, 3, 5, 7, 9, 2, 7};

int opponent_kind(int slot) { return levels.points[level_index][2 + slot][2]; }
