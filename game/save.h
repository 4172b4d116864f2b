// The continue save cont.tll.
#pragma once

bool save_exists();
// Writes the game in play; reports on standard error when it cannot.
void save_game();
// Restores the game from the file. A file of the wrong shape is rejected
// with a message and leaves the game state as it was; returns false then.
bool load_game();
