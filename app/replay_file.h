// Replays: a game's start and its input frame by frame, as a small text file
// (docs/replays.md), and the folder beside the high scores that keeps the
// replay of the last game and of each entry of the table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/replay_record.h"

constexpr int replay_format = 1;
// A real replay of sixty levels is well under a megabyte.
constexpr size_t replay_size_limit = 16 * 1024 * 1024;

struct Replay {
    std::string game_version;  // the game that recorded it
    std::string levels_hash;   // of data.lvl, 16 hex digits
    unsigned seed = 0;         // the random generator's seed and draws before the game
    uint64_t draws = 0;
    int scale = 1;             // the scale at the start (stylus positions are its pixels)
    bool continued = false;    // "Continue" rather than "New game"
    int cursor = 0;            // menu_cursor before the pass the game began in
    std::string skill;         // easy, medium, hard (a continued game: the save's, or "other")
    int unlocked = 0;          // unlocked start levels
    bool early_turns = false;  // the option that changes play: a turn pressed during a step taken at the next tile
    // The input record before that pass.
    int hold_off = 0, stylus_down = 0, press_x = 0, press_y = 0, click_x = 0, click_y = 0;
    int last_key_down = 0, last_key_up = 0;
    std::vector<int> keys_held;
    std::string save;          // a continued game: the save it began from
    std::string name;          // the player's name once the game is in the table, else empty
    std::string date;          // YYYY-MM-DD of the game's end
    std::string end;           // gameover, the_end, quit (the quit dialog's Yes) or closed (the window)
    int score = 0;             // as the game ended
    int level = 1;             // the level reached, 1-60
    uint64_t frames = 0;       // the pass the game ended in
    std::vector<ReplayEvent> events;  // in order of frame
};

// The file's text, and its reader: false with *error saying what is wrong.
std::string replay_text(const Replay &r);
bool parse_replay(const std::string &text, Replay *out, std::string *error);
// The whole file at `path`, refused when larger than replay_size_limit.
bool read_replay(const std::string &path, Replay *out, std::string *error);
// The running game's version and the level file's hash, as a replay names them.
std::string game_version();
std::string levels_hash();
// Whether this game can play the replay: the same version and level file.
// False with *error naming what differs.
bool replay_fits(const Replay &r, std::string *error);

// The folder beside the high scores, and the replays it keeps.
std::string replay_folder();
std::string last_replay_path();
std::string table_replay_path(int index);  // index 0-9 of the table
// Writes the replay atomically, making the user's folder when needed.
bool write_replay(const std::string &path, const Replay &r, std::string *why);
// A screen asks for a replay to be played (a table entry watched, the demo);
// the running game takes the request at the end of the frame.
void ask_for_replay(const std::string &path, bool demo);
bool take_replay_request(std::string *path, bool *demo);
// The replay of table entry `index` when there is one that is that entry's
// game (the same score and name): its path, else empty.
std::string replay_of_entry(int index, int score, const std::string &name);

// The last game entered the table at `index` with this name: the entries
// below move down a place with their replays, the last game's replay becomes
// the entry's, and no replay is kept beyond the table's `size` entries.
void keep_replay_of_entry(int index, int size, const std::string &name);
