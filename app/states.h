// Screen states and the globals every screen shares: the frame rate, the
// running flag, the unlocked levels and the menus' selection.
#pragma once
#include <string>

// The screen states, in the main loop's fixed order of dispatch. Each one's
// name (as the state dump and the scripts' tests show it), entry step and
// frame are in the mode table of app/loop.cpp.
enum class State {
    none,              // before start-up ends
    init_intro,        // "init_intro": the title music and the fade to the menu
    intro,             // "intro": the main menu
    skill,             // "poziom_trudnosci": the skill menu
    start_level,       // "wybierz_level": the start-level menu
    init_game,         // "init_game": a new game's first level
    howtoplay,         // "howtoplay": the rules
    credits,           // "credits": the three credits pages
    gameover,          // "gameover"
    the_end,           // "the_end": after the last level
    controls,          // "controls": the desktop's controls page
    name_entry,        // "high_score_name": a high score's name typed
    high_scores,       // "high_scores": the table
    play,              // "gra": the game itself
    options,           // "options": the options page, over the main menu or the pause
};

// What entering a state drops of the input that led to it.
enum class Drops {
    nothing,
    keys,           // the keys held and the last key pressed
    keys_and_taps,  // those and the stylus
};

// The current state's name; empty before start-up ends. Changed only by set_state.
extern const std::string &StateName;
State current_state();
// Enters state s with the entry step its row in the mode table gives, or
// with `drops` in place of the row's.
void set_state(State s);
void set_state(State s, Drops drops);

extern std::string substate;    // phase within the current screen
extern bool running;            // the main loop runs while true
extern int fps;                 // frames per second; one second of screen time
extern int unlocked_levels;     // start levels unlocked beyond level 1 (0-5)
extern int menu_cursor;         // the one selection shared by every menu
// True while a replay plays: the game then writes no save, no high-score
// table and no preferences.
extern bool replay_playing;
