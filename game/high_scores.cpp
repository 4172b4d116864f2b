/*
 * Keeps the high score table in memory and as a text file with one entry a line. Reading goes
 * through parse_high_scores, which takes a file whole or refuses it, and writing goes through
 * high_scores_text, so both must agree on the order of the fields. A finished game is turned into
 * an entry by high_score_for_this_game and placed by insert_high_score, which changes only the
 * memory; write_high_scores must follow for the entry to last. The table stays sorted best first,
 * which the qualifying test and the insertion rely on.
 */
#include "game/high_scores.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "app/number_text.h"
#include "app/settings.h"
#include "game/level_setup.h"
#include "game/opponents.h"
#include "game/round.h"
#include "platform/error_output.h"
#include "platform/files.h"

std::vector<HighScore> high_scores;
int high_score_new = -1;

namespace {
const char *const file_name = "scores.txt";
constexpr size_t size_limit = 64 * 1024;  // ten lines of under 60 bytes
const char *const skill_words[4] = {"easy", "medium", "hard", "other"};

bool is_skill(const std::string &w) {
    for (const char *s : skill_words)
        if (w == s) return true;
    return false;
}

// Spaces are allowed inside a name but not at its ends, so "Ann B" passes and "Ann " does not.
bool valid_name(const std::string &n) {
    if (n.empty() || n.size() > static_cast<size_t>(high_score_name_length) || n.front() == ' ' ||
        n.back() == ' ')
        return false;
    for (char c : n)
        if (!is_name_character(static_cast<unsigned char>(c))) return false;
    return true;
}

// The length is tested first, which makes the fixed positions below valid to index. Month and day
// are checked by range alone, without regard to the month's length.
bool valid_date(const std::string &d) {
    if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (d[i] < '0' || d[i] > '9') return false;
    int month = std::atoi(d.substr(5, 2).c_str()), day = std::atoi(d.substr(8, 2).c_str());
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}
}  // namespace

// Plain ASCII ranges rather than isalnum, whose answer follows the LC_CTYPE locale that startup
// sets.
bool is_name_character(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
}

// Both folders already end in '/', so the file name is simply appended.
std::string high_scores_path() { return (save_dir.empty() ? media_dir : save_dir) + file_name; }

// The name comes last because it may hold spaces; the four fields before it are single words.
std::string high_scores_text(const std::vector<HighScore> &table) {
    std::string out;
    for (const HighScore &e : table)
        out += std::to_string(e.score) + " " + std::to_string(e.level) + " " + e.skill + " " + e.date + " " +
               e.name + "\n";
    return out;
}

// Rows collect in a local table and reach *out only when every line has passed, so a refusal
// leaves the caller's table untouched.
bool parse_high_scores(const std::string &text, std::vector<HighScore> *out, std::string *error) {
    std::vector<HighScore> table;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Blank lines are skipped but still counted, so the number in a message matches the line
        // in the file.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (table.size() == static_cast<size_t>(high_score_count)) {
            *error = where + "more than " + std::to_string(high_score_count) + " entries";
            return false;
        }
        // score level skill date name; the name runs to the end of the line.
        std::istringstream words(line);
        std::string score, level, skill, date;
        words >> score >> level >> skill >> date;
        std::string name;
        std::getline(words, name);
        // Only the separating space is removed; a second one stays and makes valid_name refuse the
        // row. The '\r' of a CRLF line ending goes too.
        if (!name.empty() && name[0] == ' ') name.erase(0, 1);
        if (!name.empty() && name.back() == '\r') name.pop_back();
        HighScore e;
        if (!whole_number(score, 0, 999999999, &e.score)) {
            *error = where + "the score \"" + score.substr(0, 20) + "\" is not a whole number";
            return false;
        }
        if (!whole_number(level, 1, 60, &e.level)) {
            *error = where + "the level \"" + level.substr(0, 20) + "\" is not 1-60";
            return false;
        }
        if (!is_skill(skill)) {
            *error = where + "\"" + skill.substr(0, 20) + "\" is not a skill";
            return false;
        }
        if (!valid_date(date)) {
            *error = where + "\"" + date.substr(0, 20) + "\" is not a date (YYYY-MM-DD)";
            return false;
        }
        if (!valid_name(name)) {
            *error = where + "the name is not 1-12 letters, digits and spaces";
            return false;
        }
        // Equal scores may follow each other; only a rise is refused.
        if (!table.empty() && e.score > table.back().score) {
            *error = where + "the scores are not in order, best first";
            return false;
        }
        e.skill = skill;
        e.date = date;
        e.name = name;
        table.push_back(e);
    }
    *out = table;
    return true;
}

void read_high_scores() {
    high_scores.clear();
    high_score_new = -1;
    const std::string path = high_scores_path();
    std::string text, error;
    if (!read_file(path, size_limit, &text, &error)) {
        // No file yet is an ordinary start with an empty table, so nothing is reported. errno is
        // still the one read_file left, as no call comes between.
        if (errno == ENOENT) return;
    } else if (parse_high_scores(text, &high_scores, &error)) {
        return;
    }
    high_scores.clear();
    // The damaged table is kept aside for the player to look at; the next
    // entry starts a new one.
    const std::string aside = path + ".bad";
    // rename replaces an earlier .bad file, so only the latest damaged table is kept.
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        report("Ignoring the high scores %s: %s; kept as %s\n", path.c_str(), error.c_str(),
                     aside.c_str());
    else
        report("Ignoring the high scores %s: %s; cannot keep it aside: %s\n", path.c_str(),
                     error.c_str(), std::strerror(errno));
}

void write_high_scores() {
    const std::string path = high_scores_path();
    std::string error;
    // Folders are made only for save_dir; when it is empty the file goes to media_dir, which is
    // expected to exist.
    if (!save_dir.empty() && !make_private_folders(save_dir, &error)) {
        report("Couldn't write the high scores %s: %s\n", path.c_str(), error.c_str());
        return;
    }
    if (!replace_file(path, high_scores_text(high_scores), &error))
        report("Couldn't write the high scores %s: %s\n", path.c_str(), error.c_str());
}

// Zero never qualifies, even in an empty table. With a full table the score must beat the last
// one, as a tie does not push it out; back() is reached only when the table is full and so has a
// last entry.
bool high_score_qualifies(int score_) {
    if (score_ <= 0) return false;
    return high_scores.size() < static_cast<size_t>(high_score_count) || score_ > high_scores.back().score;
}

int insert_high_score(const HighScore &entry) {
    if (!high_score_qualifies(entry.score)) return -1;
    // Passes over equal scores, so the earlier entry keeps the higher place: 40 put into 50, 40,
    // 30 lands at index 2.
    size_t at = 0;
    while (at < high_scores.size() && high_scores[at].score >= entry.score) ++at;
    high_scores.insert(high_scores.begin() + static_cast<long>(at), entry);
    if (high_scores.size() > static_cast<size_t>(high_score_count)) high_scores.resize(high_score_count);
    // Still a valid index after the trim, because a qualifying score lands ahead of the entry that
    // is dropped.
    return static_cast<int>(at);
}

// The skill is recognised by comparing the ten speed and chase values in use with each preset. The
// first preset matching in both gives the word, and values matching none give "other".
std::string current_skill_name() {
    for (int i = 0; i < 3; ++i)
        if (std::equal(kind_speed, kind_speed + 10, skill_sets[i].speed) &&
            std::equal(kind_chase, kind_chase + 10, skill_sets[i].chase))
            return skill_words[i];
    return skill_words[3];
}

HighScore high_score_for_this_game(const std::string &name) {
    HighScore e;
    e.score = score;
    // After the sixtieth level the index has moved past it.
    e.level = std::min(std::max(level_index + 1, 1), 60);
    e.skill = current_skill_name();
    // Stays as the date when the local time cannot be had, so the row still passes valid_date.
    char date[16] = "1970-01-01";
    std::time_t now = std::time(nullptr);
    std::tm local;
    if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    e.date = date;
    e.name = valid_name(name) ? name : default_player_name();
    return e;
}

// Takes the login name of the user id, or USER when that is empty, and keeps only letters and
// digits up to the length limit: "player_1" becomes "player1". The result always satisfies
// valid_name.
std::string default_player_name() {
    std::string login;
    if (const passwd *pw = getpwuid(getuid()))
        if (pw->pw_name) login = pw->pw_name;
    if (login.empty())
        if (const char *user = std::getenv("USER")) login = user;
    std::string name;
    for (char c : login)
        if (is_name_character(static_cast<unsigned char>(c)) && c != ' ' &&
            name.size() < static_cast<size_t>(high_score_name_length))
            name += c;
    return name.empty() ? "Player" : name;
}
