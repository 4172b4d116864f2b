// What the text pages (rules, controls, high scores, game over) share: they
// open with the same fade and wait for it before they answer any input.
#pragma once

#include "app/states.h"

class sprite;

// Draws the page with draw behind the fade that brings it in and enters
// state, which drops the keys and taps that chose the page.
void open_text_page(void (*draw)(), State state);
// While that fade runs: draws its next step and returns true.
bool text_page_fading();
// Draws the page's background at the top left and its heading in the big
// font, centred at y.
void draw_text_page_heading(sprite &background, const char *heading, int y);
