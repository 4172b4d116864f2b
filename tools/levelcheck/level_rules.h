// Measures and rules of one level of data.lvl, shared by the level generator
// and the level checker.
#pragma once
#include <string>
#include <vector>

#include "game/levels.h"

// One level: tiles [x][y] (index 0 is the border) and the 17 point rows.
struct Level {
    int grid[16][16];
    int points[17][3];
};

Level level_from_set(const LevelSet &set, int index);
void level_into_set(const Level &level, LevelSet *set, int index);

inline bool is_wall_code(int code) { return code >= 1 && code <= 16; }
inline bool is_fruit_code(int code) { return code >= 100 && code <= 115; }
inline bool in_field(int x, int y) { return x >= 1 && x <= 15 && y >= 1 && y <= 15; }

// A tile a figure may stand on: inside the field and not a wall.
bool is_floor(const Level &level, int x, int y);

// The code a wall at (x, y) must carry: the mask of its wall neighbours inside
// the field (1 up, 2 right, 4 down, 8 left), or 16 when it has none.
int wall_code_at(const Level &level, int x, int y);
// Rewrites every wall of the field with its neighbour mask.
void fix_wall_codes(Level *level);

// Path distances over floor tiles from (x, y); -1 where unreachable.
struct Distances {
    int d[16][16];
};
Distances distances_from(const Level &level, int x, int y);

// Whether an opponent at (ox, oy) sees the tile (px, py) along a row or a
// column of floor within max_tiles tiles.
bool in_clear_line(const Level &level, int ox, int oy, int px, int py, int max_tiles);

// Number of floor neighbours of a floor tile.
int floor_degree(const Level &level, int x, int y);

// How dangerous an opponent kind is: speed and chase chance summed over the
// three skill levels (speed counted in tenths of a pixel per frame).
int kind_threat(int kind);

struct LevelMeasures {
    int floor = 0;
    int fruit = 0;
    int fruit_runs = 0;        // connected groups of same-kind fruit
    int opponents = 0;
    int by_kind[11] = {};      // opponents of each kind 1-10
    int threat = 0;            // kind_threat summed over the opponents
    int loops = 0;             // independent cycles of the floor graph
    int dead_ends = 0;         // floor tiles with one floor neighbour
    int nearest_opponent = -1; // shortest path from the player's start to an opponent
    int exit_distance = -1;    // shortest path from the player's start to the exit
    // Loops minus dead ends per 100 floor tiles: how forgiving the maze is.
    int openness() const { return floor ? (loops - dead_ends) * 100 / floor : 0; }
};
LevelMeasures measure_level(const Level &level);

// The rules every level must keep. Returns false with the first broken rule
// in *rule (a short name) and the particulars in *detail.
bool check_level(const Level &level, std::string *rule, std::string *detail);

// The difficulty curve over the played levels: never easier than the level
// before. measures[i] belongs to level i + 1. Returns false with the 1-based
// level that breaks it and the rule.
bool check_curve(const std::vector<LevelMeasures> &measures, int *level, std::string *rule,
                 std::string *detail);
