// Builds the hundred levels of data.lvl.
#pragma once
#include <string>

#include "game/levels.h"

// Fills *set with all 100 levels. The result depends on nothing but the code
// and the hand-made maps in maps_dir (a missing folder means none). Returns
// false with a message when a level cannot be made to keep the rules.
bool generate_levels(const std::string &maps_dir, LevelSet *set, std::string *error);

// Writes the set in the level file format.
bool write_levels(const char *path, const LevelSet &set, std::string *error);
