// The seam between the desktop and the game: each key and pad input of the
// desktop goes through the bindings (platform/keys.h) straight to the game's
// action, which enters the input record as the game's key, or switches
// between window and full screen. The handheld's device codes (a script's
// numbers) never pass here.
#pragma once
#include "platform/keys.h"

// A key of the desktop pressed or let go, with SDL's key symbol and the
// modifiers held. False when the window switch it made left no display.
bool desktop_key(bool down, int sdl_key, int mod);
// An action of the pad (or any other desktop input) begun or ended. False as
// for desktop_key.
bool desktop_action(Action action, bool down);
// Once a poll, before its event: ends the wait after a window switch (below).
void desktop_input_tick();
// Forgets the keys held and any wait after a switch.
void desktop_input_reset();

// Switching between window and full screen may let go of every key on the
// desktop's side (the window loses the keyboard for a moment). A key the game
// holds at the switch stays held: its release within this many polls after the
// switch waits, and at their end it is let go only if the keyboard says it is
// up.
constexpr int switch_grace_polls = 12;
