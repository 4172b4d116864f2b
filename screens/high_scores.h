// After a game whose score enters the table: the name entry, then the table
// of high scores with the new entry marked (any other game goes back to the
// menu); the table also opens from the main menu.
#pragma once
#include <string>

// Called when the game-over or final screen is left: the name entry, or the menu.
void after_game_end();
// The name entry (state "high_score_name") and the table (state "high_scores").
void enter_name_entry();
void name_entry_frame();
void enter_high_scores();
void high_scores_frame();
void draw_high_scores();
// Called when the window is closed: a game that ended with a score for the
// table enters it, with the name as typed so far, or the login name when the
// name entry was not reached yet. Does nothing on other screens.
void keep_high_score_on_quit();
extern std::string typed_name;
// While the table shows, the replay it offers to take away (the web page's
// download): the chosen entry's, else the best entry's that has one; empty
// when no entry has one.
std::string offered_replay();  // the name as it stands during the entry
