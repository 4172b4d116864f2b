// The skill and start-level menus and the set-up of a new game.
#pragma once

void skill_frame();
void start_level_frame();
void init_game_frame();
