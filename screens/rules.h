#pragma once
extern const char *const rules_text;
void enter_howtoplay();
void howtoplay_frame();
void draw_rules();
// "Press any key or" / "click on the screen" / "to continue", centred from y 240.
void print_continue_prompt();
