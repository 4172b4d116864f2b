// The continue save cont.tll, and the game state listed value by value.
#pragma once
#include <string>
#include <vector>

// cont.tll in the media folder of a portable game, else in the user's data folder.
std::string save_file_path();
bool save_exists();
// Writes the game in play; reports on standard error when it cannot.
void save_game();
// Restores the game from the file. A file of the wrong shape is rejected
// with a message and leaves the game state as it was; returns false then.
bool load_game();
// The one line save_game writes for the current game state. The figures'
// positions in it are pixels of scale 2 at any running scale and in a
// build of any default scale; load_game converts them back.
std::string save_text();
// While set, save_exists and load_game take this text in place of the file
// (a replay of a continued game plays); nullptr goes back to the file.
void replay_save_text(const std::string *text);
// The text of the save load_game took last.
const std::string &loaded_save_text();
// Called when the window is closed: keeps a level in play as the quit
// dialog's "Yes" would. Does nothing outside a level.
void save_on_quit();

// One value of the game state: its name in the state dump, what it holds and
// where it lives. The save's writer and reader, the state dump and the tests
// all walk these lists, so a value is named in one place only (save.cpp).
enum class ValueKind {
    integer,   // int, written "%d"
    fraction,  // float, written "%f"
    word,      // std::string, a direction
    flag,      // bool, written 0 or 1
};
struct StateValue {
    std::string name;  // "score", "tile.4.7", "opponent.3.dir", "player.blink"
    ValueKind kind;
    void *at;
    // A position in pixels of the scale: converted by a change of scale, and
    // saved in pixels of config.tll's scale.
    bool pixels = false;
};
// The value as the save and the dump write it.
std::string value_text(const StateValue &v);

// The continue save's 449 values in the file's order.
const std::vector<StateValue> &saved_values();
// The game's own globals, in the dump's order: the counters of the level in
// play, then quit_dialog_open.
const std::vector<StateValue> &game_globals();
// The level in play, in the dump's order: the player, each opponent with its
// kind (from the level's point rows), the kinds' speed and chase tables, and
// the map column by column.
std::vector<StateValue> level_values();
