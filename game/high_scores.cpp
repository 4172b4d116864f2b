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
#include "app/states.h"
#include "game/level_setup.h"
#include "game/opponents.h"
#include "game/round.h"
#include "platform/error_output.h"
#include "platform/file_lock.h"
#include "platform/files.h"

std::vector<HighScore> high_scores;
int high_score_new = -1;

namespace {
const char *const file_name = "scores.txt";
constexpr size_t size_limit = 64 * 1024;  // ten lines of under 60 bytes

bool is_skill(const std::string &w) {
    return skill_of_word(w) >= 0 || w == "other";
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

bool valid_date(const std::string &d) {
    if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (d[i] < '0' || d[i] > '9') return false;
    int year = std::atoi(d.substr(0, 4).c_str());
    int month = std::atoi(d.substr(5, 2).c_str()), day = std::atoi(d.substr(8, 2).c_str());
    return year >= high_score_year_range.low && year <= high_score_year_range.high && month >= 1 && month <= 12 &&
           day >= 1 && day <= 31;
}

std::string range_text(const HighScoreRange &r) { return std::to_string(r.low) + "-" + std::to_string(r.high); }

// The fault of one line of the table, or an empty text when *e holds it.
std::string parse_line(const std::string &line, HighScore *e) {
    // score level skill date name; the name runs to the end of the line.
    std::istringstream words(line);
    std::string score_word, level, skill, date;
    words >> score_word >> level >> skill >> date;
    std::string name;
    std::getline(words, name);
    if (!name.empty() && name[0] == ' ') name.erase(0, 1);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    const HighScoreRange &sr = high_score_score_range, &lr = high_score_level_range;
    std::string fault = whole_number_fault(score_word, sr.low, sr.high, &e->score);
    if (!fault.empty()) return "the score " + quoted(score_word, 20) + " " + fault;
    fault = whole_number_fault(level, lr.low, lr.high, &e->level);
    if (!fault.empty()) return "the level " + quoted(level, 20) + " " + fault;
    if (!is_skill(skill)) return quoted(skill, 20) + " is not a skill";
    if (!valid_date(date))
        return quoted(date, 20) + " is not a date (YYYY-MM-DD, the year " + range_text(high_score_year_range) + ")";
    if (!valid_name(name)) return "the name " + quoted(name, 20) + " is not 1-12 letters, digits and spaces";
    e->skill = skill;
    e->date = date;
    e->name = name;
    return std::string();
}

// A text's table and its faults, as parse_high_scores gives them.
struct Table {
    std::vector<HighScore> entries;
    std::vector<std::string> faults;
    bool read = false;  // the file was there and read
};

// The table at `path` as it is now. A file that cannot be read (other than a
// missing one) is named and gives an empty table.
Table read_table(const std::string &path, std::string *text) {
    Table t;
    std::string error;
    if (!read_file(path, size_limit, text, &error)) {
        // No file there, or no folder for it (the folder is made, or refused
        // with its reason, when the table is first written).
        if (errno != ENOENT && errno != ENOTDIR)
            report("Ignoring the high scores %s: it cannot be read: %s\n", path.c_str(), error.c_str());
        return t;
    }
    t.read = true;
    parse_high_scores(*text, &t.entries, &t.faults);
    return t;
}

// The file as it was, damaged lines and all, goes to the first free name of
// scores.txt.bad, .bad.1, ..., never over an earlier one.
void keep_aside(const std::string &path, const std::string &text) {
    for (int n = 0; n < high_scores_kept_aside; ++n) {
        const std::string aside = path + ".bad" + (n ? "." + std::to_string(n) : std::string());
        std::string why;
        if (write_new_file(aside, text, &why)) {
            report("The high scores %s as they were are kept as %s\n", path.c_str(), aside.c_str());
            return;
        }
        if (errno != EEXIST) {
            report("The high scores %s as they were cannot be kept as %s: %s\n", path.c_str(), aside.c_str(),
                   why.c_str());
            return;
        }
    }
    report("The high scores %s as they were are not kept: %d damaged tables (%s.bad to .bad.%d) are kept already\n",
           path.c_str(), high_scores_kept_aside, path.c_str(), high_scores_kept_aside - 1);
}

// The user's data folder is made on the first write, before its lock.
bool make_folder(const std::string &path) {
    std::string error;
    if (save_dir.empty() || make_private_folders(save_dir, &error)) return true;
    report("Couldn't write the high scores %s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool write_table(const std::string &path, const std::vector<HighScore> &table) {
    std::string error;
    if (replace_file(path, high_scores_text(table), &error)) return true;
    report("Couldn't write the high scores %s: %s\n", path.c_str(), error.c_str());
    return false;
}

// Names each bad line, keeps the damaged file aside and writes the good
// lines back; the caller holds the lock.
void mend(const std::string &path, const std::string &text, const Table &t) {
    for (const std::string &fault : t.faults)
        report("The high scores %s, %s; the line is left out\n", path.c_str(), fault.c_str());
    keep_aside(path, text);
    write_table(path, t.entries);
}

// Takes the table's lock, or says that the table is written without it.
struct TableLock {
    FileLock lock;
    explicit TableLock(const std::string &path) : lock(path) {
        if (!lock.held())
            report("The high scores %s are written without a lock: %s\n", path.c_str(), lock.why().c_str());
    }
};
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

bool parse_high_scores(const std::string &text, std::vector<HighScore> *out, std::vector<std::string> *faults) {
    std::vector<HighScore> table;
    faults->clear();
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        HighScore e;
        const std::string fault = parse_line(line, &e);
        if (!fault.empty()) {
            faults->push_back(where + fault);
        } else if (table.size() == static_cast<size_t>(high_score_count)) {
            faults->push_back(where + "more than " + std::to_string(high_score_count) + " entries");
        } else {
            table.push_back(e);
        }
    }
    // Best first; equal scores keep their order.
    std::stable_sort(table.begin(), table.end(),
                     [](const HighScore &a, const HighScore &b) { return a.score > b.score; });
    *out = table;
    return faults->empty();
}

void read_high_scores() {
    high_scores.clear();
    high_score_new = -1;
    const std::string path = high_scores_path();
    std::string text;
    Table t = read_table(path, &text);
    if (t.faults.empty()) {
        high_scores = t.entries;
        return;
    }
    // Mended under the lock, from the file as it is then: another copy may
    // have mended it first.
    TableLock lock(path);
    t = read_table(path, &text);
    if (!t.faults.empty()) mend(path, text, t);
    high_scores = t.entries;
}

void write_high_scores() {
    if (replay_playing) return;
    const std::string path = high_scores_path();
    if (!make_folder(path)) return;
    TableLock lock(path);
    write_table(path, high_scores);
}

int add_high_score(const HighScore &entry) {
    if (replay_playing) return -1;  // a replay changes no table
    const std::string path = high_scores_path();
    if (!make_folder(path)) return insert_high_score(entry);
    TableLock lock(path);
    std::string text;
    Table t = read_table(path, &text);
    if (!t.faults.empty()) mend(path, text, t);
    // A file that is there is the table; without one the table in memory
    // stands (it is empty unless the file went while the game ran).
    if (t.read) high_scores = t.entries;
    const int at = insert_high_score(entry);
    if (at >= 0) write_table(path, high_scores);
    return at;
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

std::string current_skill_name() {
    for (int i = 0; i < 3; ++i)
        if (std::equal(kind_speed, kind_speed + 10, skill_sets[i].speed) &&
            std::equal(kind_chase, kind_chase + 10, skill_sets[i].chase))
            return skill_words[i];
    return "other";
}

std::string high_score_date(std::time_t when) {
    const HighScoreRange &years = high_score_year_range;
    std::tm local;
    if (!localtime_r(&when, &local)) return when < 0 ? std::to_string(years.low) + "-01-01"
                                                      : std::to_string(years.high) + "-12-31";
    const long long year = local.tm_year + 1900LL;
    if (year < years.low) return std::to_string(years.low) + "-01-01";
    if (year > years.high) return std::to_string(years.high) + "-12-31";
    char date[48];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", static_cast<int>(year), local.tm_mon + 1, local.tm_mday);
    return date;
}

HighScore high_score_for_this_game(const std::string &name) {
    HighScore e;
    e.score = std::max(score, high_score_score_range.low);
    // After the sixtieth level the index has moved past it.
    e.level = std::min(std::max(level_index + 1, high_score_level_range.low), high_score_level_range.high);
    e.skill = current_skill_name();
    e.date = high_score_date(std::time(nullptr));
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
