// The ten best games: score, level reached, skill, date and the player's
// name, kept in scores.txt beside the continue save.
#pragma once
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

extern std::vector<HighScore> high_scores;  // best first, at most ten
extern int high_score_new;                  // index of the entry this game made, or -1

// scores.txt in the continue save's folder.
std::string high_scores_path();
// Reads the table. A missing file gives an empty table; a damaged one is
// named on standard error, renamed to scores.txt.bad, and the table starts empty.
void read_high_scores();
// Writes the table atomically; a failure is reported on standard error.
void write_high_scores();
std::string high_scores_text(const std::vector<HighScore> &table);
bool parse_high_scores(const std::string &text, std::vector<HighScore> *out, std::string *error);

// Whether a game with this score enters the table.
bool high_score_qualifies(int score);
// Puts the entry in its place (after equal scores) and drops the eleventh;
// returns its index, or -1 when it does not enter.
int insert_high_score(const HighScore &entry);
// The entry for the game just ended, with today's date and the given name.
HighScore high_score_for_this_game(const std::string &name);
// The name offered first: the login name reduced to the allowed characters,
// else "Player".
std::string default_player_name();
bool is_name_character(int c);
// The skill whose tables are in play, as its word.
std::string current_skill_name();
