#include "tools/balance/bot.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <string>
#include <vector>

#include "app/settings.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/round.h"

namespace {

struct Way {
    const char *dir;
    int dx, dy;
    SDLKey key;
};
const Way ways[4] = {
    {"left", -1, 0, SDLK_LEFT}, {"right", 1, 0, SDLK_RIGHT}, {"up", 0, -1, SDLK_UP}, {"down", 0, 1, SDLK_DOWN}};

// Everything below is in design pixels (scale 1) and frames.
const int tile_px = 16;
const int step_frames = 8;     // the player walks a tile in 8 frames
const float touch_range = 20.0f;    // an opponent this near a tile's centre may touch a player on it
const float safe_slack = 0.0f; // frames to spare for a tile to count as safe
const float wary_slack = 24.0f;
const int unsafe_cost = 1000;
const int patience = 75;      // frames of waiting before a riskier way is taken

// The step test for the four ways from every tile; walls do not change
// during a level, so one table serves a whole decision.
struct OpenTable {
    bool open[18][18][4];
};

OpenTable measure_open() {
    OpenTable t = {};
    for (int x = 1; x <= 15; x++)
        for (int y = 1; y <= 15; y++)
            for (int d = 0; d < 4; d++) t.open[x][y][d] = is_open(x, y, ways[d].dir);
    return t;
}

int way_of(const std::string &dir) {
    for (int d = 0; d < 4; d++)
        if (dir == ways[d].dir) return d;
    return -1;
}

// For every tile, the earliest frame from now at which some opponent may be
// near enough to touch a player standing there. An opponent keeps its way
// along a corridor; from the next tile where it may choose again (a side way
// opens or a wall is ahead) it is taken to be free to go anywhere, back too.
struct Threat {
    float reach[18][18];
};

Threat measure_threat(const OpenTable &open) {
    Threat t;
    for (auto &col : t.reach)
        for (float &v : col) v = 1e9f;
    for (int i = 0; i < 14; i++) {
        int kind = opponent_kind(i);
        if (kind <= 0 || kind > 10) continue;
        const Opponent &o = opponents[i];
        float speed = kind_speed[kind - 1];
        if (speed <= 0) continue;
        // Path distance in pixels from the opponent's real position.
        float dist[18][18];
        for (auto &col : dist)
            for (float &v : col) v = 1e9f;
        float off = (std::abs(o.offset_x) + std::abs(o.offset_y)) / static_cast<float>(scale);
        int x = o.tile_x, y = o.tile_y;
        int d = way_of(o.dir);
        dist[x][y] = off;
        float along = -off;
        if (d >= 0) {
            // Straight on to the next tile where it chooses again.
            for (int n = 0; n < 15; n++) {
                if (!open.open[x][y][d]) break;
                x += ways[d].dx;
                y += ways[d].dy;
                along += tile_px;
                dist[x][y] = std::min(dist[x][y], along);
                int side1 = d < 2 ? 2 : 0, side2 = d < 2 ? 3 : 1;
                if (!open.open[x][y][d] || open.open[x][y][side1] || open.open[x][y][side2]) break;
            }
        }
        // Free from there on: breadth first, one tile per 16 pixels.
        int queue[256][2];
        int head = 0, tail = 0;
        queue[tail][0] = x, queue[tail][1] = y, tail++;
        while (head < tail) {
            int cx = queue[head][0], cy = queue[head][1];
            head++;
            for (int w = 0; w < 4; w++) {
                if (!open.open[cx][cy][w]) continue;
                int nx = cx + ways[w].dx, ny = cy + ways[w].dy;
                float nd = dist[cx][cy] + tile_px;
                if (nd >= dist[nx][ny]) continue;
                dist[nx][ny] = nd;
                if (tail < 256) queue[tail][0] = nx, queue[tail][1] = ny, tail++;
            }
        }
        for (int tx = 1; tx <= 15; tx++)
            for (int ty = 1; ty <= 15; ty++) {
                if (dist[tx][ty] >= 1e9f) continue;
                float r = std::max(0.0f, dist[tx][ty] - touch_range) / speed;
                t.reach[tx][ty] = std::min(t.reach[tx][ty], r);
            }
    }
    return t;
}

// Frames to spare when the player is on (x, y) at frame `when` from now.
float slack(const Threat &t, int x, int y, float when) { return t.reach[x][y] - (when + step_frames / 2); }

int step_cost(float s) {
    if (s < safe_slack) return unsafe_cost;
    if (s < wary_slack) return 1 + static_cast<int>((wary_slack - s) / 3);
    return 1;
}

// The cheapest ways from (sx, sy), one per step and more near opponents,
// up to the nearest goal tile.
struct Search {
    int cost[18][18], first[18][18];  // a tile's cost, and the first way of its cheapest path
    int best = -1;                    // the first way towards the cheapest goal; -1: none
};

template <class Goal>
Search search_paths(const OpenTable &open, const Threat &threat, int sx, int sy, float lead, Goal goal) {
    Search r;
    auto &cost = r.cost;
    auto &first = r.first;
    int steps[18][18];
    for (int x = 0; x < 18; x++)
        for (int y = 0; y < 18; y++) cost[x][y] = 1 << 30, steps[x][y] = 0, first[x][y] = -1;
    using Node = std::pair<int, std::pair<int, int>>;
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
    cost[sx][sy] = 0;
    queue.push({0, {sx, sy}});
    int best_cost = 1 << 30;
    while (!queue.empty()) {
        auto [c, at] = queue.top();
        queue.pop();
        auto [x, y] = at;
        if (c > cost[x][y]) continue;
        if (c >= best_cost) break;
        if ((x != sx || y != sy) && goal(x, y)) {
            r.best = first[x][y];
            best_cost = c;
            break;
        }
        for (int d = 0; d < 4; d++) {
            if (!open.open[x][y][d]) continue;
            int nx = x + ways[d].dx, ny = y + ways[d].dy;
            int k = steps[x][y] + 1;
            int nc = c + step_cost(slack(threat, nx, ny, lead + step_frames * k));
            if (nc >= cost[nx][ny]) continue;
            cost[nx][ny] = nc;
            steps[nx][ny] = k;
            first[nx][ny] = (x == sx && y == sy) ? d : first[x][y];
            queue.push({nc, {nx, ny}});
        }
    }
    return r;
}

}  // namespace

void Bot::reset() {
    held_ = SDLK_UNKNOWN;
    wanted_ = SDLK_UNKNOWN;
    waited_ = 0;
}

void Bot::release() {
    if (held_ != SDLK_UNKNOWN) send(held_, false);
    reset();
}

void Bot::send(SDLKey sym, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

int Bot::choose() {
    // The tile the decision is for: where the player stands, or the tile the
    // step under way ends on, and the frames until it gets there.
    int sx = player.tile_x, sy = player.tile_y;
    float lead = 0;
    if (player.move_dir != "none") {
        int done = (std::abs(player.offset_x) + std::abs(player.offset_y)) / scale;
        for (const Way &w : ways)
            if (player.move_dir == w.dir) sx += w.dx, sy += w.dy;
        lead = static_cast<float>(tile_px - done) / 2;
    }
    const OpenTable open = measure_open();
    const Threat threat = measure_threat(open);
    const int ex = levels.points[level_index][1][0], ey = levels.points[level_index][1][1];
    auto goal = [&](int x, int y) {
        if (fruits_left == 0) return x == ex && y == ey;
        int c = play_map.tile[x][y];
        return c >= 100 && c <= 115;
    };

    const Search found = search_paths(open, threat, sx, sy, lead, goal);
    const int best = found.best;
    const auto &cost = found.cost;
    const auto &first = found.first;

    // Take the way when its first tiles are safe (only the first one once
    // the player has waited long).
    if (best >= 0) {
        int fx = sx + ways[best].dx, fy = sy + ways[best].dy;
        bool safe = slack(threat, fx, fy, lead + step_frames) >= safe_slack;
        if (safe && waited_ < patience) {
            // The second tile of the way: its cheapest continuation.
            int next = -1, next_cost = 1 << 30;
            for (int d = 0; d < 4; d++) {
                if (!open.open[fx][fy][d]) continue;
                int nx = fx + ways[d].dx, ny = fy + ways[d].dy;
                if (nx == sx && ny == sy) continue;
                if (cost[nx][ny] < next_cost && first[nx][ny] == best) next = d, next_cost = cost[nx][ny];
            }
            if (next >= 0 && !goal(fx, fy))
                safe = slack(threat, fx + ways[next].dx, fy + ways[next].dy, lead + 2 * step_frames) >= safe_slack;
        }
        if (safe) return best;
    }
    // No safe way: stand while standing is safe, else step to the neighbour
    // (or stay on the tile) that an opponent reaches last.
    if (slack(threat, sx, sy, lead + step_frames) >= safe_slack) return -1;
    int pick = -1;
    float pick_reach = threat.reach[sx][sy];
    for (int d = 0; d < 4; d++) {
        if (!open.open[sx][sy][d]) continue;
        float r = threat.reach[sx + ways[d].dx][sy + ways[d].dy];
        if (r > pick_reach) pick = d, pick_reach = r;
    }
    return pick;
}

void Bot::frame() {
    // Decide when standing, or in the last two frames of a step, so that a
    // new key is down by the time the step ends.
    bool standing = player.move_dir == "none";
    int done = (std::abs(player.offset_x) + std::abs(player.offset_y)) / scale;
    if (standing || tile_px - done <= 2 * 2) {
        int d = choose();
        wanted_ = d >= 0 ? ways[d].key : SDLK_UNKNOWN;
        if (standing) waited_ = d >= 0 ? 0 : waited_ + 1;
    }
    // One key event per frame: release the old key, then press the new one.
    if (held_ == wanted_) return;
    if (held_ != SDLK_UNKNOWN) {
        send(held_, false);
        held_ = SDLK_UNKNOWN;
    } else {
        send(wanted_, true);
        held_ = wanted_;
    }
}
