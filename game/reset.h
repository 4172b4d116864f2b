// The reset of the game state to what a program starts with.
#pragma once

// The game state as a program starts with it, set from the lists of game/save.h:
// every value of the save and of game_globals() 0, false or "none", except
// the player's animation divider (4) and the kinds' tables (the hard skill);
// no score pop-up or puff left, the screen state none and no phase. Start-up
// and the tests' fixtures begin from it.
void reset_game();
