// The fourteen opponent slots, their movement and the skill tables.
#pragma once
#include <string>

struct Opponent {
    int tile_x, tile_y;
    float offset_x, offset_y;
    std::string dir;
    int anim_frame;
};
extern Opponent opponents[14];

extern const int opponent_anim_div;  // 4

struct SkillSet {
    float speed[10];
    int chase[10];
};
extern const SkillSet skill_sets[3];  // easy, medium, hard
extern const char *const skill_words[3];  // "easy", "medium", "hard": the table's, the replay's, the tools' word
// The skill named by its word, or -1.
int skill_of_word(const std::string &word);
extern float kind_speed[10];
extern int kind_chase[10];

// Kind of slot i in the level in play (0 = empty), from the level's point rows.
int opponent_kind(int slot);

void move_opponents();
std::string choose_direction(int slot, int k);
std::string opposite(const std::string &dir);
void draw_opponents();
void start_appearance_puffs();
