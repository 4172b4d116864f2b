// The main loop: the state table and one pass per frame.
#pragma once
#include <string>

struct StateEntry {
    const char *name;
    void (*handler)();
};

// Runs the handler of every entry whose name matches StateName, in table
// order, re-reading StateName after each handler. Null handlers run nothing.
void dispatch(const StateEntry *table, int count);
// The screen states in their fixed order: the handheld's ten, then the
// desktop's controls page, name entry and high scores.
void dispatch_states();
// One pass of the loop: the input poll, the screen state's handlers (none
// while play is frozen in the background), the frame wait. A lost display
// ends the loop at once.
void main_pass();
// One pass per frame while running is true.
void main_loop();

// The window's title for the screen state: the level's number during play.
std::string window_title();
