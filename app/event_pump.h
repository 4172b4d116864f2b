// The SDL event pump: one poll per frame feeds the script's lines and at most
// one desktop event into the input record.
#pragma once

// The frame's poll: the script's lines up to its next wait, the hold-off
// countdown, then one event if any is waiting.
void input_poll();
// Forgets the gamepad's held directions and buttons and a swallowed window-switch key.
void event_pump_reset();
// True once switching between window and full screen left no video mode at
// all; the game cannot go on.
bool display_lost();
