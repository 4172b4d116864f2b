#include "game/save.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/round.h"
#include "game/save_check.h"
#include "game/statistics.h"
#include "platform/error_output.h"
#include "platform/files.h"

namespace {

const char *const save_name = "cont.tll";
// A real save is under 2 KB.
const size_t save_limit = 64 * 1024;
// Refused saves kept aside: cont.tll.bad, then .bad.1 up to .bad.9.
const int saves_kept_aside = 10;

// The save lives in the media folder of a portable game, else in the user's
// data folder (app/settings.h).
void set_save_path() { file_path = (save_dir.empty() ? media_dir : save_dir) + save_name; }


// The game state, listed once. Each entry names a value as the state dump
// does and says where it lives; `saved_at` is its place within its block of
// the save (0: the save does not hold it). The lists are in the dump's order.
struct Global {
    const char *name;
    ValueKind kind;
    void *at;
    int saved_at;  // 1-11 in the first block
    Global(const char *n, int *p, int s) : name(n), kind(ValueKind::integer), at(p), saved_at(s) {}
    Global(const char *n, bool *p, int s) : name(n), kind(ValueKind::flag), at(p), saved_at(s) {}
};

const Global globals[] = {
    {"level_index", &level_index, 1},
    {"score", &score, 10},
    {"lives", &lives, 11},
    {"rounds_since_bonus", &rounds_since_bonus, 2},
    {"level_frames", &level_frames, 8},
    {"level_steps", &level_steps, 7},
    {"fruits_left", &fruits_left, 9},
    {"last_fruit", &last_fruit, 3},
    {"fruit_chain", &fruit_chain, 4},
    {"exit_countdown", &exit_countdown, 6},
    {"phase_count", &phase_count, 5},
    {"quit_dialog_open", &quit_dialog_open, 0},
};

// A field of the player's or an opponent's record.
template <class Record>
struct Field {
    const char *name;
    ValueKind kind;
    int Record::*integer = nullptr;
    float Record::*fraction = nullptr;
    std::string Record::*word = nullptr;
    int saved_at;
    bool pixels = false;  // a position in pixels of the scale
    Field(const char *n, int Record::*m, int s, bool px = false)
        : name(n), kind(ValueKind::integer), integer(m), saved_at(s), pixels(px) {}
    Field(const char *n, float Record::*m, int s, bool px = false)
        : name(n), kind(ValueKind::fraction), fraction(m), saved_at(s), pixels(px) {}
    Field(const char *n, std::string Record::*m, int s) : name(n), kind(ValueKind::word), word(m), saved_at(s) {}

    StateValue of(Record &r, const std::string &prefix) const {
        void *at = integer ? static_cast<void *>(&(r.*integer))
                   : fraction ? static_cast<void *>(&(r.*fraction))
                              : static_cast<void *>(&(r.*word));
        return {prefix + name, kind, at, pixels};
    }
};

// Places in the save's last block, which ends with unlocked_levels. The
// places within the tile are pixels.
const Field<Player> player_fields[] = {
    {"anim_frame", &Player::anim_frame, 1},   {"anim_div", &Player::anim_div, 2},
    {"tile_x", &Player::tile_x, 3},           {"tile_y", &Player::tile_y, 4},
    {"offset_x", &Player::offset_x, 5, true}, {"offset_y", &Player::offset_y, 6, true},
    {"blink", &Player::blink, 7},             {"move_dir", &Player::move_dir, 8},
    {"anim_dir", &Player::anim_dir, 9},
};

// Places in an opponent slot's six values.
const Field<Opponent> opponent_fields[] = {
    {"tile_x", &Opponent::tile_x, 1},           {"tile_y", &Opponent::tile_y, 2},
    {"offset_x", &Opponent::offset_x, 3, true}, {"offset_y", &Opponent::offset_y, 4, true},
    {"dir", &Opponent::dir, 6},                 {"anim_frame", &Opponent::anim_frame, 5},
};

std::string slot_prefix(int slot) { return "opponent." + std::to_string(slot) + "."; }

StateValue tile_value(int x, int y) {
    return {"tile." + std::to_string(x) + "." + std::to_string(y), ValueKind::integer, &play_map.tile[x][y]};
}
StateValue speed_value(int k) { return {"kind_speed." + std::to_string(k), ValueKind::fraction, &kind_speed[k]}; }
StateValue chase_value(int k) { return {"kind_chase." + std::to_string(k), ValueKind::integer, &kind_chase[k]}; }

// Entries of a list with the given place, in order of place.
template <class Entry, size_t n, class Add>
void in_saved_order(const Entry (&list)[n], Add add) {
    for (size_t place = 1; place <= n; ++place)
        for (const Entry &e : list)
            if (e.saved_at == static_cast<int>(place)) add(e);
}

// The file: the first block, the map column by column, the fourteen slots,
// the ten kind pairs, the player and unlocked_levels.
std::vector<StateValue> make_saved_values() {
    std::vector<StateValue> v;
    in_saved_order(globals, [&](const Global &g) { v.push_back({g.name, g.kind, g.at}); });
    for (int x = 0; x < 18; ++x)
        for (int y = 0; y < 18; ++y) v.push_back(tile_value(x, y));
    for (int i = 0; i < 14; ++i)
        in_saved_order(opponent_fields,
                       [&](const Field<Opponent> &f) { v.push_back(f.of(opponents[i], slot_prefix(i))); });
    for (int k = 0; k < 10; ++k) {
        v.push_back(speed_value(k));
        v.push_back(chase_value(k));
    }
    in_saved_order(player_fields, [&](const Field<Player> &f) { v.push_back(f.of(player, "player.")); });
    v.push_back({"unlocked_levels", ValueKind::integer, &unlocked_levels});
    return v;
}

// How the reader's messages name a value: "a map tile", "an opponent's dir",
// "kind_speed", "the player's blink", or the global's name.
std::string described(const std::string &name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name;
    const std::string field = name.substr(dot + 1);
    if (name.compare(0, 5, "tile.") == 0) return "a map tile";
    if (name.compare(0, 9, "opponent.") == 0) return "an opponent's " + field;
    if (name.compare(0, 7, "player.") == 0) return "the player's " + field;
    return name.substr(0, dot);
}

// A value read from the file, bound for the saved value of the same place.
struct ReadValue {
    int integer = 0;
    float fraction = 0;
    std::string word;
};

// Everything the file holds, parsed before any of it touches the game.
struct SaveData {
    std::vector<ReadValue> values;  // as saved_values()

    // The value read for the global or field at `at`.
    const ReadValue &of(const void *at) const {
        const std::vector<StateValue> &list = saved_values();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].at == at) return values[i];
        static const ReadValue none;  // not reached: every caller names a saved value
        return none;
    }
};

void store(const StateValue &v, const ReadValue &r) {
    switch (v.kind) {
        case ValueKind::integer: *static_cast<int *>(v.at) = r.integer; break;
        case ValueKind::fraction: *static_cast<float *>(v.at) = r.fraction; break;
        case ValueKind::word: *static_cast<std::string *>(v.at) = r.word; break;
        case ValueKind::flag: *static_cast<bool *>(v.at) = r.integer != 0; break;
    }
}

bool is_direction(const std::string &w) {
    return w == "none" || w == "up" || w == "down" || w == "left" || w == "right";
}

// Splits the file into whitespace-separated tokens and hands them out in order;
// each read names what was expected when it fails.
class Tokens {
public:
    Tokens(const std::string &text, size_t total) : total_(std::to_string(total)) {
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            size_t start = i;
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            if (i > start) list_.push_back(text.substr(start, i - start));
        }
    }

    bool read_int(int *out, const char *what) {
        if (!next(what)) return false;
        const std::string &t = list_[pos_ - 1];
        errno = 0;
        char *end = nullptr;
        long v = std::strtol(t.c_str(), &end, 10);
        if (end == t.c_str() || *end != '\0' || errno == ERANGE || v < -2147483647L - 1 || v > 2147483647L)
            return fail(what, "is not a whole number", t);
        *out = static_cast<int>(v);
        return true;
    }

    bool read_float(float *out, const char *what) {
        if (!next(what)) return false;
        const std::string &t = list_[pos_ - 1];
        char *end = nullptr;
        float v = std::strtof(t.c_str(), &end);
        if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return fail(what, "is not a number", t);
        *out = v;
        return true;
    }

    bool read_word(std::string *out, const char *what) {
        if (!next(what)) return false;
        const std::string &t = list_[pos_ - 1];
        if (t.size() > 255 || !is_direction(t)) return fail(what, "is not a direction", t);
        *out = t;
        return true;
    }

    // True when no token is left over; otherwise names the first one.
    bool finished() {
        if (pos_ >= list_.size()) return true;
        error = "the file goes on after its " + total_ + " values: " + quoted(list_[pos_]);
        return false;
    }

    std::string error;
    size_t position() const { return pos_; }

private:
    bool next(const char *what) {
        if (pos_ >= list_.size()) {
            error = "the file ends before " + std::string(what) + " (value " + std::to_string(pos_ + 1) +
                    " of " + total_ + ")";
            return false;
        }
        ++pos_;
        return true;
    }
    bool fail(const char *what, const char *problem, const std::string &token) {
        error = std::string(what) + " (value " + std::to_string(pos_) + " of " + total_ + ") " + problem + ": " +
                quoted(token);
        return false;
    }

    std::string total_;
    std::vector<std::string> list_;
    size_t pos_ = 0;
};

// A figure on an edge tile that heads off the board would walk onto the
// border and on past the map's last column or row.
bool heads_off_board(int x, int y, const std::string &dir) {
    return (dir == "left" && x == 1) || (dir == "right" && x == 15) || (dir == "up" && y == 1) ||
           (dir == "down" && y == 15);
}

bool heading_error(std::string *error, const std::string &what, const std::string &dir, int x, int y) {
    *error = what + " \"" + dir + "\" leads off the board from tile " + std::to_string(x) + "," + std::to_string(y);
    return false;
}

bool range_error(std::string *error, const char *what, int value, int low, int high) {
    *error = std::string(what) + " is " + std::to_string(value) + ", outside " + std::to_string(low) + "-" +
             std::to_string(high);
    return false;
}

bool parse_save(const std::string &text, SaveData *d, std::string *error) {
    const std::vector<StateValue> &list = saved_values();
    Tokens t(text, list.size());
    d->values.assign(list.size(), ReadValue());
    bool ok = true;
    for (size_t i = 0; ok && i < list.size(); ++i) {
        const std::string what = described(list[i].name);
        ReadValue &r = d->values[i];
        switch (list[i].kind) {
            case ValueKind::integer:
            case ValueKind::flag: ok = t.read_int(&r.integer, what.c_str()); break;
            case ValueKind::fraction: ok = t.read_float(&r.fraction, what.c_str()); break;
            case ValueKind::word: ok = t.read_word(&r.word, what.c_str()); break;
        }
    }
    ok = ok && t.finished();
    if (!ok) {
        *error = t.error;
        return false;
    }

    // Values that would index outside the game's tables.
    const int level = d->of(&level_index).integer;
    const int unlocked = d->of(&unlocked_levels).integer;
    const int anim_div = d->of(&player.anim_div).integer;
    const int px = d->of(&player.tile_x).integer, py = d->of(&player.tile_y).integer;
    const std::string &move_dir = d->of(&player.move_dir).word;
    if (level < 0 || level > 59) return range_error(error, "level_index", level, 0, 59);
    if (unlocked < 0 || unlocked > 5) return range_error(error, "unlocked_levels", unlocked, 0, 5);
    if (anim_div < 1) {
        *error = "the player's anim_div is " + std::to_string(anim_div) + ", below 1";
        return false;
    }
    if (px < 1 || px > 15) return range_error(error, "the player's tile_x", px, 1, 15);
    if (py < 1 || py > 15) return range_error(error, "the player's tile_y", py, 1, 15);
    if (heads_off_board(px, py, move_dir)) return heading_error(error, "the player's move_dir", move_dir, px, py);
    for (int i = 0; i < 14; ++i) {
        // An opponent of the stored level walks the maze; the coordinates of an
        // empty slot are never used and load as written.
        if (levels.points[level][2 + i][2] <= 0) continue;
        const int x = d->of(&opponents[i].tile_x).integer, y = d->of(&opponents[i].tile_y).integer;
        const std::string &dir = d->of(&opponents[i].dir).word;
        std::string name = "opponent " + std::to_string(i);
        if (x < 1 || x > 15) return range_error(error, (name + " tile_x").c_str(), x, 1, 15);
        if (y < 1 || y > 15) return range_error(error, (name + " tile_y").c_str(), y, 1, 15);
        if (heads_off_board(x, y, dir)) return heading_error(error, name + " dir", dir, x, y);
    }
    *error = implausible_save_value({[d](const void *at) { return d->of(at).integer; },
                                     [d](const void *at) { return d->of(at).fraction; },
                                     [d](const void *at) { return d->of(at).word; }});
    return error->empty();
}

// The save holds the figures' positions within their tiles in pixels of
// scale 2 (save_unit_scale), whatever scale the game runs at and whatever
// scale config.tll gives, so that a save goes on exactly at any scale and in
// a build of any default scale; at scale 2 nothing is converted. A figure
// steps whole pixels of two per scale, so its positions convert without a
// remainder.
bool converts_positions() { return scale >= 1 && scale != save_unit_scale; }

// A position of the running scale as the save writes it.
std::string saved_position_text(const StateValue &v) {
    const double factor = static_cast<double>(save_unit_scale) / scale;
    if (v.kind == ValueKind::integer)
        return std::to_string(static_cast<int>(std::lround(*static_cast<const int *>(v.at) * factor)));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", *static_cast<const float *>(v.at) * factor);
    return buffer;
}

// A position just read from the save, brought to the running scale.
void position_to_running_scale(const StateValue &v) {
    const double factor = static_cast<double>(scale) / save_unit_scale;
    if (v.kind == ValueKind::integer) {
        int &p = *static_cast<int *>(v.at);
        p = static_cast<int>(std::lround(p * factor));
    } else if (v.kind == ValueKind::fraction) {
        float &p = *static_cast<float *>(v.at);
        p = static_cast<float>(p * factor);
    }
}

// The stored level is set up first; the file's values then overwrite what
// the set-up put there.
void apply_save(const SaveData &d) {
    level_index = d.of(&level_index).integer;
    set_up_level();
    const std::vector<StateValue> &list = saved_values();
    for (size_t i = 0; i < list.size(); ++i) {
        store(list[i], d.values[i]);
        if (converts_positions() && list[i].pixels) position_to_running_scale(list[i]);
    }
}

// Whether the map in play is level `level`'s own, with or without its fruits.
bool map_is_level(int level) {
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) {
            const int own = levels.grid[level][x][y], now = play_map.tile[x][y];
            if (now != own && !(now == 0 && own >= 100 && own <= 115)) return false;
        }
    return true;
}

// The save written at the level end that unlocks a start level holds the
// next level's number with the map of the level just finished, every fruit
// eaten and the exit still open. Resumed as it stands, the exit countdown
// would run out over that map and credit the new level unplayed; so the new
// level starts as a level start makes it, with the saved score, lives, bonus
// counter, skill tables and unlocked start levels.
void start_a_finished_level_afresh() {
    const int level = level_index;
    if (level < 10 || level > 50 || level % 10 != 0) return;
    if (fruits_left != 0 || exit_countdown < 1) return;
    if (!map_is_level(level - 1) || map_is_level(level)) return;
    set_up_level();
}

}  // namespace

std::string value_text(const StateValue &v) {
    char buffer[512];
    switch (v.kind) {
        case ValueKind::integer: return std::to_string(*static_cast<const int *>(v.at));
        case ValueKind::flag: return *static_cast<const bool *>(v.at) ? "1" : "0";
        case ValueKind::word: return *static_cast<const std::string *>(v.at);
        case ValueKind::fraction:
            std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(*static_cast<const float *>(v.at)));
            return buffer;
    }
    return std::string();
}

const std::vector<StateValue> &saved_values() {
    static const std::vector<StateValue> list = make_saved_values();
    return list;
}

const std::vector<StateValue> &game_globals() {
    static const std::vector<StateValue> list = [] {
        std::vector<StateValue> v;
        for (const Global &g : globals) v.push_back({g.name, g.kind, g.at});
        return v;
    }();
    return list;
}

std::vector<StateValue> level_values() {
    std::vector<StateValue> v;
    for (const Field<Player> &f : player_fields) v.push_back(f.of(player, "player."));
    for (int i = 0; i < 14; ++i) {
        for (const Field<Opponent> &f : opponent_fields) v.push_back(f.of(opponents[i], slot_prefix(i)));
        v.push_back({slot_prefix(i) + "kind", ValueKind::integer, &levels.points[level_index][2 + i][2]});
    }
    for (int k = 0; k < 10; ++k) {
        v.push_back(speed_value(k));
        v.push_back(chase_value(k));
    }
    for (int x = 0; x < 18; ++x)
        for (int y = 0; y < 18; ++y) v.push_back(tile_value(x, y));
    return v;
}

// The values separated by single spaces, with no line end.
std::string save_text() {
    const std::vector<StateValue> &list = saved_values();
    std::string s;
    const bool convert = converts_positions();
    for (size_t i = 0; i < list.size(); ++i)
        s += (i ? " " : "") + (convert && list[i].pixels ? saved_position_text(list[i]) : value_text(list[i]));
    return s;
}

std::string save_file_path() {
    set_save_path();
    return file_path;
}

namespace {
const std::string *replayed_save = nullptr;  // while a replay of a continued game plays
std::string last_loaded;
}  // namespace

void replay_save_text(const std::string *text) { replayed_save = text; }

const std::string &loaded_save_text() { return last_loaded; }

bool save_exists() {
    if (replayed_save) return true;
    set_save_path();
    std::string text, why;
    if (read_file(file_path, save_limit, &text, &why)) return true;
    // A save that is there but cannot be read is named once; the next save
    // replaces it and says so again.
    static bool reported = false;
    if (errno != ENOENT && !reported) {
        reported = true;
        report("The saved game %s cannot be read: %s\n", file_path.c_str(), why.c_str());
    }
    return false;
}

void save_game() {
    if (replay_playing) return;
    set_save_path();
    const std::string target = file_path;
    const std::string text = save_text();

    // The user's data folder is made on the first save.
    if (!save_dir.empty()) {
        std::string why;
        if (!make_private_folders(save_dir, &why)) {
            report("Couldn't save the game to %s: %s\n", target.c_str(), why.c_str());
            return;
        }
    }

    std::string old_text, why;
    if (!read_file(target, save_limit, &old_text, &why) && errno != ENOENT)
        report("The saved game %s cannot be read (%s): the new save replaces it\n", target.c_str(),
                     why.c_str());
    // The new save replaces the old one only once it is wholly on disk, so
    // either save survives a crash or a full disk, and two copies of the game
    // saving at once leave one whole save.
    if (!replace_file(target, text, &why))
        report("Couldn't save the game to %s: %s\n", target.c_str(), why.c_str());
}

bool load_game() {
    set_save_path();
    std::string text, why;
    if (replayed_save) {
        text = *replayed_save;
        file_path = "the replay's save";
    } else if (!read_file(file_path, save_limit, &text, &why)) {
        report("Couldn't read the saved game %s: %s\n", file_path.c_str(), why.c_str());
        return false;
    }

    SaveData data;
    std::string error;
    if (!parse_save(text, &data, &error)) {
        // Kept aside for the player to look at, never over an earlier one;
        // the game starts without a save.
        std::string aside;
        if (move_aside(file_path, saves_kept_aside, &aside, &why))
            report("Ignoring the saved game %s: %s; kept as %s\n", file_path.c_str(), error.c_str(), aside.c_str());
        else
            report("Ignoring the saved game %s: %s; cannot keep it aside: %s\n", file_path.c_str(), error.c_str(),
                   why.c_str());
        return false;
    }
    apply_save(data);
    start_a_finished_level_afresh();
    last_loaded = text;
    return true;
}

void save_on_quit() {
    if (current_state() == State::play && !is_statistics_phase()) save_game();
}
