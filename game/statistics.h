// The status bar and the statistics after each completed level.
#pragma once

extern int rounds_since_bonus;

// The status bar over the picture: the quit mark (a tap on it or a quit key
// opens the quit dialog), then the labels and figures of the score and the
// lives unless `figures` is false (the kept still picture brought them).
void draw_status_bar(bool figures = true);
// The bar's labels and figures alone, as draw_status_bar draws them.
void draw_bar_figures();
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
