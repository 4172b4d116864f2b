// A player for measuring the levels (tools/balance) and for the golden games
// (tools/golden: a change here changes tests/golden/games.txt). Once per
// frame of play it looks at the level in play (the player, the opponents, the
// fruit and the exit), chooses the next step and presses the arrow keys for
// it through SDL key events, one event per frame, as the input poll takes them.
//
// What it does: it walks a shortest path to the nearest fruit, and to the
// exit once the exit is open, keeping off tiles that an opponent could reach
// before the player has passed them; with no safe way it waits where it
// stands, or steps away from the nearest threat.
#pragma once
#include <SDL.h>

class Bot {
public:
    // Forgets the held key; call after the input record has been reset.
    void reset();
    // Chooses and sends at most one key event; call before every input poll.
    void frame();
    // Lets go of the held key (one event), as at a level's end.
    void release();

private:
    void send(SDLKey sym, bool down);
    int choose();  // 0-3: a direction (left, right, up, down); -1: stand

    SDLKey held_ = SDLK_UNKNOWN;
    SDLKey wanted_ = SDLK_UNKNOWN;
    int waited_ = 0;
};
