// The main loop: the mode table of the screen states and one pass per frame.
#pragma once
#include <string>

#include "app/states.h"

// One row of the mode table.
struct Mode {
    State state;
    const char *name;        // as the state dump shows it
    Drops enter;             // what entering the state drops of the input
    void (*frame)();         // the state's handler, once a pass; null runs nothing
    bool (*draws_afresh)();  // whether its next frame draws the whole picture from the game state; null: always
    bool (*redraw_still)();  // draws a page that stands still again, true when it did; null: none stands still
};

// Runs the frame of every row whose state is the current one, in table
// order, reading the state again after each frame.
void dispatch(const Mode *table, int count);
// The screen states in their fixed order: the handheld's ten, then the
// desktop's controls page, name entry and high scores.
void dispatch_states();
// Whether the current state's next frame draws its whole picture from the
// game state (a change of scale waits for such a frame).
bool state_draws_afresh();
// After a change of scale: the current state's still page drawn again at
// the new scale; true when there was one.
bool redraw_still_page();
// One pass of the loop: the input poll, the screen state's handlers (none
// while play is frozen in the background), the frame wait. A lost display
// ends the loop at once.
void main_pass();
// One pass per frame while running is true.
void main_loop();

// The window's title for the screen state: the level's number during play.
std::string window_title();
