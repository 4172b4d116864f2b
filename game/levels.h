// The 100 levels of data.lvl, read once at start-up.
#pragma once
#include <string>

struct LevelSet {
    int grid[100][16][16];    // [level][x][y] tile codes; index 0 is the border
    int points[100][17][3];   // [level][row][x, y, kind]
};
extern LevelSet levels;

// Reads dir + name into levels. On a missing, short or damaged file returns
// false and sets error to a message naming the file, the level and the fault.
bool load_levels(const char *dir, const char *name, std::string *error);
