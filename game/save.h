// The continue save cont.tll.
#pragma once
#include <string>

bool save_exists();
// Writes the game in play; reports on standard error when it cannot.
void save_game();
// Restores the game from the file. A file of the wrong shape is rejected
// with a message and leaves the game state as it was; returns false then.
bool load_game();
// The one line save_game writes for the current game state.
std::string save_text();
// Called when the window is closed: keeps a level in play as the quit
// dialog's "Yes" would. Does nothing outside a level.
void save_on_quit();
