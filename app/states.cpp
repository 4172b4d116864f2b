/*
 * Defines the globals the screens share, with their values before start-up.
 */
#include "app/states.h"

std::string substate;
bool running = false;
int fps = 25;
int unlocked_levels = 0;
int menu_cursor = 0;
bool replay_playing = false;
