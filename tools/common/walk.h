// Shortest walks through the maze for the tools that play the game
// in-process (the soak, the frame benchmark).
#pragma once
#include <SDL.h>

#include <deque>
#include <utility>

#include "game/player.h"

// The four ways, with their key.
struct Way {
    const char *dir;
    int dx, dy;
    SDLKey key;
};
inline const Way ways[4] = {
    {"left", -1, 0, SDLK_LEFT}, {"right", 1, 0, SDLK_RIGHT}, {"up", 0, -1, SDLK_UP}, {"down", 0, 1, SDLK_DOWN}};

// The first step of a shortest walk from the player to a tile that `goal`
// accepts, keeping off `avoid` where that is possible; -1 when none.
template <typename Goal>
inline int first_step(Goal goal, const bool (&avoid)[18][18], bool use_avoid) {
    int first[18][18];
    bool seen[18][18] = {};
    std::deque<std::pair<int, int>> queue;
    seen[player.tile_x][player.tile_y] = true;
    queue.push_back({player.tile_x, player.tile_y});
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        for (int d = 0; d < 4; d++) {
            if (!is_open(x, y, ways[d].dir)) continue;
            int nx = x + ways[d].dx, ny = y + ways[d].dy;
            if (seen[nx][ny] || (use_avoid && avoid[nx][ny])) continue;
            seen[nx][ny] = true;
            first[nx][ny] = (x == player.tile_x && y == player.tile_y) ? d : first[x][y];
            if (goal(nx, ny)) return first[nx][ny];
            queue.push_back({nx, ny});
        }
    }
    return -1;
}
