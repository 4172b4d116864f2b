// The title screen with the main menu, and the step into the game.
#pragma once

extern int menu_cursor;  // the one selection shared by every menu

void init_intro_frame();
void intro_frame();
void enter_game();
