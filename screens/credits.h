#pragma once
void enter_credits();
void show_credits_page(int kind, const char *phase);
void credits_frame();
// Draws the page shown between two changes again (after a change of scale);
// false in any other phase.
bool redraw_credits();
