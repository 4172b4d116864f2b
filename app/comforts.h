// The desktop's comforts around the game's screens, hung on the desktop's
// actions (app/desktop_input.h) rather than woven into the screens: pause in
// play, the high scores key in the main menu, and a closed window that keeps
// the level in play and the score. The sound keys are app/sound_keys.h.
#pragma once

// A closed window (or a quit request) saves a level in play as the quit
// dialog's "Yes" does, keeps a score for the table, and ends the loop. Runs
// once a frame, right after the poll.
void keep_on_close();
// Pause, the high scores key, the options key (the main menu and the pause)
// and what the options page asked of the desktop: run once a frame before
// the screen's handler, while the game is not frozen in the background.
void comfort_keys();
// The window's scale as the options page sets it: 0 fitted to the desktop,
// else 1-4; taken at once in a window, at the switch back from full screen.
void set_window_scale_option(int n);
