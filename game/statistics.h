// The status bar and the statistics after each completed level.
#pragma once

extern int rounds_since_bonus;

void draw_status_bar();
void level_end();
void statistics_step(int n);
void draw_statistics(int step);
void next_level();
// The five statistics phases of "gra".
bool is_statistics_phase();
void statistics_frame();
