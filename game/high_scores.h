// The ten best games: score, level reached, skill, date and the player's
// name, kept in scores.txt beside the continue save.
#pragma once
#include <climits>
#include <ctime>
#include <string>
#include <vector>

struct HighScore {
    int score = 0;
    int level = 1;           // the level reached, 1-60
    std::string skill;       // "easy", "medium", "hard", or "other" for tables no skill gives
    std::string date;        // YYYY-MM-DD, local time
    std::string name;        // 1-12 letters, digits and spaces
};

constexpr int high_score_count = 10;
constexpr int high_score_name_length = 12;
// The ranges the table's writer keeps to and its reader takes: every score a
// game can reach (the score stops growing at INT_MAX), the levels, and the
// years of a date written with four digits.
struct HighScoreRange {
    int low, high;
};
constexpr HighScoreRange high_score_score_range = {0, INT_MAX};
constexpr HighScoreRange high_score_level_range = {1, 60};
constexpr HighScoreRange high_score_year_range = {1000, 9999};
// Damaged tables kept aside: scores.txt.bad, then .bad.1 up to .bad.9.
constexpr int high_scores_kept_aside = 10;

extern std::vector<HighScore> high_scores;  // best first, at most ten
extern int high_score_new;                  // index of the entry this game made, or -1

// scores.txt in the continue save's folder.
std::string high_scores_path();
// Reads the table. A missing file gives an empty table. Each bad line is
// named on standard error with its number and left out; the file as it was
// is kept aside (scores.txt.bad, or the first free .bad.N, never over an
// earlier one) and the good lines are written back.
void read_high_scores();
// Writes the table atomically; a failure is reported on standard error.
void write_high_scores();
// Enters a finished game into the table on disk: under the table's lock, the
// file as it is now (another copy of the game may have written it since it
// was read) takes the entry and is written back, and becomes the table in
// memory. A lock that cannot be taken is named and the table written all the
// same. Returns the entry's index, or -1 when it does not enter.
int add_high_score(const HighScore &entry);
std::string high_scores_text(const std::vector<HighScore> &table);
// The good lines of the text go to *out, best first (a table out of order
// is put in order), at most ten; each bad line adds "line N: what is wrong"
// to *faults. True when no line was bad.
bool parse_high_scores(const std::string &text, std::vector<HighScore> *out, std::vector<std::string> *faults);

// Whether a game with this score enters the table.
bool high_score_qualifies(int score);
// Puts the entry in its place (after equal scores) and drops the eleventh;
// returns its index, or -1 when it does not enter.
int insert_high_score(const HighScore &entry);
// The entry for the game just ended, with today's date and the given name.
HighScore high_score_for_this_game(const std::string &name);
// The local date of `when` as YYYY-MM-DD; a year outside 1000-9999 is
// written as the first or the last day of that range.
std::string high_score_date(std::time_t when);
// The name offered first: the login name reduced to the allowed characters,
// else "Player".
std::string default_player_name();
bool is_name_character(int c);
// The skill whose tables are in play, as its word.
std::string current_skill_name();
