// The title screen with the main menu, and the step into the game.
#pragma once

void init_intro_frame();
void intro_frame();
void enter_game();
