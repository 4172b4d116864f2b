// The player's figure: the step test, input, stepping, eating and score pop-ups.
#pragma once
#include <string>

struct Player {
    int anim_frame;
    int anim_div;
    int tile_x, tile_y;
    int offset_x, offset_y;
    int blink;
    std::string move_dir;
    std::string anim_dir;
};
extern Player player;

struct ScorePopup {
    float x, y;
    int alpha;
    int value;
    ScorePopup *next;
};
extern ScorePopup *score_popups;

extern int last_fruit;
extern int fruit_chain;
extern int level_steps;

bool is_open(int x, int y, const std::string &dir);
void player_input();      // direction input, while move_dir is "none"
// With early turns on (the preferences), a turn pressed during a step is
// kept here ("none" when there is none) and taken at the next tile where it
// is open, then forgotten; player_input runs early_turn_input during steps.
extern std::string early_turn;
void early_turn_input();  // during a step: notes a turn pressed
void player_step();       // one frame of the step under way
void enter_tile();
void add_score_popup();
void draw_score_popups();
void free_score_popups();
void draw_player();
