// The game-over screen and the final screen after the last level.
#pragma once
void enter_gameover();
void gameover_frame();
void draw_gameover();
void enter_the_end();
void the_end_frame();
void draw_the_end();
