#include "game/save.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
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
#include "game/statistics.h"
#include "platform/files.h"

namespace {

const char *const save_name = "cont.tll";
// A real save is under 2 KB.
const size_t kSaveLimit = 64 * 1024;

// The save lives in the media folder of a portable game, else in the user's
// data folder (app/settings.h).
void set_save_path() { file_path = (save_dir.empty() ? media_dir : save_dir) + save_name; }

// Creates the folder and its missing parents with mode 0700 (mkdir -p); on
// failure names the folder that could not be made.
bool make_folders(const std::string &folder, std::string *failed, int *error) {
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
        *failed = part;
        *error = errno;
        return false;
    }
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *failed = folder;
        *error = ENOTDIR;
        return false;
    }
    return true;
}

// Everything the file holds, parsed before any of it touches the game.
struct SaveData {
    int block1[11];
    int tile[18][18];
    struct Slot {
        int tile_x, tile_y;
        float offset_x, offset_y;
        int anim_frame;
        std::string dir;
    } slots[14];
    float speed[10];
    int chase[10];
    int anim_frame, anim_div, tile_x, tile_y, offset_x, offset_y, blink;
    std::string move_dir, anim_dir;
    int unlocked;
};

bool is_direction(const std::string &w) {
    return w == "none" || w == "up" || w == "down" || w == "left" || w == "right";
}

// Splits the file into whitespace-separated tokens and hands them out in order;
// each read names what was expected when it fails.
class Tokens {
public:
    explicit Tokens(const std::string &text) {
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
        error = "the file goes on after its 449 values: \"" + list_[pos_].substr(0, 40) + "\"";
        return false;
    }

    std::string error;
    size_t position() const { return pos_; }

private:
    bool next(const char *what) {
        if (pos_ >= list_.size()) {
            error = "the file ends before " + std::string(what) + " (value " + std::to_string(pos_ + 1) +
                    " of 449)";
            return false;
        }
        ++pos_;
        return true;
    }
    bool fail(const char *what, const char *problem, const std::string &token) {
        error = std::string(what) + " (value " + std::to_string(pos_) + " of 449) " + problem + ": \"" +
                token.substr(0, 40) + "\"";
        return false;
    }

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
    Tokens t(text);
    static const char *const block1_names[11] = {
        "level_index", "rounds_since_bonus", "last_fruit", "fruit_chain", "phase_count", "exit_countdown",
        "level_steps", "level_frames", "fruits_left", "score", "lives"};
    bool ok = true;
    for (int i = 0; ok && i < 11; ++i) ok = t.read_int(&d->block1[i], block1_names[i]);
    for (int x = 0; ok && x < 18; ++x)
        for (int y = 0; ok && y < 18; ++y) ok = t.read_int(&d->tile[x][y], "a map tile");
    for (int i = 0; ok && i < 14; ++i) {
        SaveData::Slot &s = d->slots[i];
        ok = t.read_int(&s.tile_x, "an opponent's tile_x") && t.read_int(&s.tile_y, "an opponent's tile_y") &&
             t.read_float(&s.offset_x, "an opponent's offset_x") &&
             t.read_float(&s.offset_y, "an opponent's offset_y") &&
             t.read_int(&s.anim_frame, "an opponent's anim_frame") && t.read_word(&s.dir, "an opponent's dir");
    }
    for (int k = 0; ok && k < 10; ++k)
        ok = t.read_float(&d->speed[k], "kind_speed") && t.read_int(&d->chase[k], "kind_chase");
    ok = ok && t.read_int(&d->anim_frame, "the player's anim_frame") &&
         t.read_int(&d->anim_div, "the player's anim_div") && t.read_int(&d->tile_x, "the player's tile_x") &&
         t.read_int(&d->tile_y, "the player's tile_y") && t.read_int(&d->offset_x, "the player's offset_x") &&
         t.read_int(&d->offset_y, "the player's offset_y") && t.read_int(&d->blink, "the player's blink") &&
         t.read_word(&d->move_dir, "the player's move_dir") && t.read_word(&d->anim_dir, "the player's anim_dir") &&
         t.read_int(&d->unlocked, "unlocked_levels") && t.finished();
    if (!ok) {
        *error = t.error;
        return false;
    }

    // Values that would index outside the game's tables.
    int level = d->block1[0];
    if (level < 0 || level > 59) return range_error(error, "level_index", level, 0, 59);
    if (d->unlocked < 0 || d->unlocked > 5) return range_error(error, "unlocked_levels", d->unlocked, 0, 5);
    if (d->anim_div < 1) {
        *error = "the player's anim_div is " + std::to_string(d->anim_div) + ", below 1";
        return false;
    }
    if (d->tile_x < 1 || d->tile_x > 15) return range_error(error, "the player's tile_x", d->tile_x, 1, 15);
    if (d->tile_y < 1 || d->tile_y > 15) return range_error(error, "the player's tile_y", d->tile_y, 1, 15);
    if (heads_off_board(d->tile_x, d->tile_y, d->move_dir))
        return heading_error(error, "the player's move_dir", d->move_dir, d->tile_x, d->tile_y);
    for (int i = 0; i < 14; ++i) {
        // An opponent of the stored level walks the maze; the coordinates of an
        // empty slot are never used and load as written.
        if (levels.points[level][2 + i][2] <= 0) continue;
        const SaveData::Slot &s = d->slots[i];
        std::string name = "opponent " + std::to_string(i);
        if (s.tile_x < 1 || s.tile_x > 15) return range_error(error, (name + " tile_x").c_str(), s.tile_x, 1, 15);
        if (s.tile_y < 1 || s.tile_y > 15) return range_error(error, (name + " tile_y").c_str(), s.tile_y, 1, 15);
        if (heads_off_board(s.tile_x, s.tile_y, s.dir))
            return heading_error(error, name + " dir", s.dir, s.tile_x, s.tile_y);
    }
    return true;
}

void apply_save(const SaveData &d) {
    level_index = d.block1[0];
    set_up_level();
    rounds_since_bonus = d.block1[1];
    last_fruit = d.block1[2];
    fruit_chain = d.block1[3];
    phase_count = d.block1[4];
    exit_countdown = d.block1[5];
    level_steps = d.block1[6];
    level_frames = d.block1[7];
    fruits_left = d.block1[8];
    score = d.block1[9];
    lives = d.block1[10];
    for (int x = 0; x < 18; ++x)
        for (int y = 0; y < 18; ++y) play_map.tile[x][y] = d.tile[x][y];
    for (int i = 0; i < 14; ++i) {
        opponents[i].tile_x = d.slots[i].tile_x;
        opponents[i].tile_y = d.slots[i].tile_y;
        opponents[i].offset_x = d.slots[i].offset_x;
        opponents[i].offset_y = d.slots[i].offset_y;
        opponents[i].anim_frame = d.slots[i].anim_frame;
        opponents[i].dir = d.slots[i].dir;
    }
    for (int k = 0; k < 10; ++k) {
        kind_speed[k] = d.speed[k];
        kind_chase[k] = d.chase[k];
    }
    player.anim_frame = d.anim_frame;
    player.anim_div = d.anim_div;
    player.tile_x = d.tile_x;
    player.tile_y = d.tile_y;
    player.offset_x = d.offset_x;
    player.offset_y = d.offset_y;
    player.blink = d.blink;
    player.move_dir = d.move_dir;
    player.anim_dir = d.anim_dir;
    unlocked_levels = d.unlocked;
}

void append(std::string *out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string *out, const char *format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0) out->append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}


}  // namespace

std::string save_text() {
    std::string s;
    append(&s, "%d %d %d %d %d %d %d %d %d %d %d ", level_index, rounds_since_bonus, last_fruit, fruit_chain,
           phase_count, exit_countdown, level_steps, level_frames, fruits_left, score, lives);
    for (int x = 0; x < 18; ++x)
        for (int y = 0; y < 18; ++y) append(&s, "%d ", play_map.tile[x][y]);
    for (const Opponent &o : opponents)
        append(&s, "%d %d %f %f %d %s ", o.tile_x, o.tile_y, static_cast<double>(o.offset_x),
               static_cast<double>(o.offset_y), o.anim_frame, o.dir.c_str());
    for (int k = 0; k < 10; ++k) append(&s, "%f %d ", static_cast<double>(kind_speed[k]), kind_chase[k]);
    append(&s, "%d %d %d %d %d %d %d %s %s %d", player.anim_frame, player.anim_div, player.tile_x, player.tile_y,
           player.offset_x, player.offset_y, player.blink, player.move_dir.c_str(), player.anim_dir.c_str(),
           unlocked_levels);
    return s;
}

bool save_exists() {
    set_save_path();
    std::string text, why;
    if (read_file(file_path, kSaveLimit, &text, &why)) return true;
    // A save that is there but cannot be read is named once; the next save
    // replaces it and says so again.
    static bool reported = false;
    if (errno != ENOENT && !reported) {
        reported = true;
        std::fprintf(stderr, "The saved game %s cannot be read: %s\n", file_path.c_str(), why.c_str());
    }
    return false;
}

void save_game() {
    set_save_path();
    const std::string target = file_path;
    const std::string text = save_text();

    // The user's data folder is made on the first save.
    if (!save_dir.empty()) {
        std::string failed;
        int error = 0;
        if (!make_folders(save_dir, &failed, &error)) {
            std::fprintf(stderr, "Couldn't save the game to %s: cannot create the folder %s: %s\n",
                         target.c_str(), failed.c_str(), std::strerror(error));
            return;
        }
    }

    std::string old_text, why;
    if (!read_file(target, kSaveLimit, &old_text, &why) && errno != ENOENT)
        std::fprintf(stderr, "The saved game %s cannot be read (%s): the new save replaces it\n", target.c_str(),
                     why.c_str());
    // The new save replaces the old one only once it is wholly on disk, so
    // either save survives a crash or a full disk, and two copies of the game
    // saving at once leave one whole save.
    if (!replace_file(target, text, &why))
        std::fprintf(stderr, "Couldn't save the game to %s: %s\n", target.c_str(), why.c_str());
}

bool load_game() {
    set_save_path();
    std::string text, why;
    if (!read_file(file_path, kSaveLimit, &text, &why)) {
        std::fprintf(stderr, "Couldn't read the saved game %s: %s\n", file_path.c_str(), why.c_str());
        return false;
    }

    SaveData data;
    std::string error;
    if (!parse_save(text, &data, &error)) {
        std::fprintf(stderr, "Ignoring the saved game %s: %s\n", file_path.c_str(), error.c_str());
        return false;
    }
    apply_save(data);
    return true;
}

void save_on_quit() {
    if (StateName == "gra" && !is_statistics_phase()) save_game();
}
