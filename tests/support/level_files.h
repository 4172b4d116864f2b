// Crafted levels and saves for end-to-end tests.
#pragma once
#include <string>
#include <vector>

// A level file whose 100 levels are all the given 15 rows: '#' wall, '.' floor,
// 'f' a fruit, 'P' the player's start, 'E' the exit, 'B' both on one tile,
// 'O' an opponent of the given kind (slot 0).
std::string level_file(const std::vector<std::string> &rows, int kind);
// The rows given, then walls down to the fifteenth row.
std::vector<std::string> walled(std::vector<std::string> first_rows);
// A continue save of the first of those levels with no lives left and the
// given score: the player at 'P', the opponent of slot 0 at 'O' heading
// left, at the easy skill. Continuing it loses the game at the first touch.
std::string last_life_save(const std::vector<std::string> &rows, int score);
