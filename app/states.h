// Screen states and the globals every screen shares: the frame rate, the
// running flag, the unlocked levels and the menus' selection.
#pragma once
#include <string>

extern std::string StateName;   // current screen state, compared by value
extern std::string substate;    // phase within the current screen
extern bool running;            // the main loop runs while true
extern int fps;                 // frames per second; one second of screen time
extern int unlocked_levels;     // start levels unlocked beyond level 1 (0-5)
extern int menu_cursor;         // the one selection shared by every menu
