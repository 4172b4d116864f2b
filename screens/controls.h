// The controls page that follows the rules in "How to play".
#pragma once
void enter_controls();
void controls_frame();
void draw_controls();
extern const char *const controls_lines[];
extern const int controls_line_count;
