// What the text pages (rules, controls, high scores, game over) share: they
// open with the same fade and wait for it before they answer any input.
#pragma once

// Draws the page with draw behind the fade that brings it in, sets StateName
// to state and drops the keys and taps that chose the page.
void open_text_page(void (*draw)(), const char *state);
// While that fade runs: draws its next step and returns true.
bool text_page_fading();
