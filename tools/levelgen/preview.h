// A picture of one level for looking at it outside the game.
#pragma once
#include <string>

#include "game/levels.h"

// Draws level number (1-based) of the set as a PNG file.
bool write_preview(const LevelSet &set, int number, const char *path, std::string *error);
// Draws levels first to last (1-based) small, five to a row.
bool write_sheet(const LevelSet &set, int first, int last, const char *path, std::string *error);
