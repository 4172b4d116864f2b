#pragma once
extern const char *const rules_text;
void enter_howtoplay();
void howtoplay_frame();
void draw_rules();
