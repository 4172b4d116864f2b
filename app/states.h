// Screen states, the shared frame rate and the running flag.
#pragma once
#include <string>

extern std::string StateName;   // current screen state, compared by value
extern std::string substate;    // phase within the current screen
extern bool running;            // the main loop runs while true
extern int fps;                 // frames per second; one second of screen time
extern int unlocked_levels;     // start levels unlocked beyond level 1 (0-5)

struct StateEntry {
    const char *name;
    void (*handler)();
};

// Runs the handler of every entry whose name matches StateName, in table
// order, re-reading StateName after each handler. Null handlers run nothing.
void dispatch(const StateEntry *table, int count);
// The ten screen states in their fixed order.
void dispatch_states();
