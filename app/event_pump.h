// The SDL event pump: one poll per frame feeds the script's lines and at most
// one event of input into the input record. Window events (focus, resize,
// expose) are handled on the way without counting; mouse motion is never
// queued, and a stream of joystick axis events counts as one.
#pragma once

// The frame's poll: the script's lines up to its next wait, the hold-off
// countdown, the window events waiting, then one event of input if any.
void input_poll();
// Forgets the gamepad's held directions and buttons and a swallowed
// window-switch key; stops SDL queueing the events the game never reads.
void event_pump_reset();
// True once switching between window and full screen left no video mode at
// all; the game cannot go on.
bool display_lost();
// The display was lost by a window switch made outside the poll.
void lose_display();
