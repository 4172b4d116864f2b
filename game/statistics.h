// The status bar and the statistics after each completed level.
#pragma once

extern int rounds_since_bonus;

void draw_status_bar();
void level_end();
void statistics_step(int n);
void draw_statistics(int step);
// Draws the last statistics page again, as it stands once its change is
// done, without counting anything; false in any other phase.
bool redraw_statistics();
void next_level();
// The five statistics phases of "gra".
bool is_statistics_phase();
void statistics_frame();
