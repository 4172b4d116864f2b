// The desktop's comforts around the game's screens, hung on the desktop's
// actions (app/desktop_input.h) rather than woven into the screens: pause in
// play, the high scores key in the main menu, and a closed window that keeps
// the level in play and the score. The sound keys are app/sound_keys.h.
#pragma once

// A closed window (or a quit request) saves a level in play as the quit
// dialog's "Yes" does, keeps a score for the table, and ends the loop. Runs
// once a frame, right after the poll.
void keep_on_close();
// Pause and the high scores key: run once a frame before the screen's
// handler, while the game is not frozen in the background.
void comfort_keys();
