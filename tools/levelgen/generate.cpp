// The level generator.
//
// Mazes are carved on a lattice: "cells" sit on every second tile, the tiles
// between two cells are passages and the tiles between four cells are always
// wall. That keeps every corridor one tile wide (no 2x2 floor can appear).
// A maze is first made a spanning tree by joining passages in random order
// (Kruskal), passages being opened in symmetric groups when the level is
// symmetric; then dead ends are removed with a chance (braiding) and extra
// passages are opened to make loops. How far braiding and loops go, how many
// opponents there are and how dangerous their kinds are follow the level
// number, and every candidate is measured so that no played level is easier
// than the one before it.
#include "tools/levelgen/generate.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "tools/levelcheck/level_rules.h"

namespace {

const int dx[4] = {0, 1, 0, -1};
const int dy[4] = {-1, 0, 1, 0};

class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {  // splitmix64: fixed output on every platform
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool percent(int p) { return below(100) < p; }
    template <class T> void shuffle(std::vector<T> &v) {
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[below(static_cast<int>(i))]);
    }

private:
    uint64_t s_;
};

enum Symmetry { sym_none, sym_mirror_x, sym_mirror_y, sym_rotate, sym_mirror_xy };

struct Tile {
    int x, y;
    bool operator==(const Tile &o) const { return x == o.x && y == o.y; }
};

// Images of a tile under the level's symmetry, the tile itself first.
std::vector<Tile> orbit(Symmetry sym, Tile t) {
    std::vector<Tile> out{t};
    auto add = [&](Tile u) {
        if (std::find(out.begin(), out.end(), u) == out.end()) out.push_back(u);
    };
    if (sym == sym_mirror_x || sym == sym_mirror_xy) add({16 - t.x, t.y});
    if (sym == sym_mirror_y || sym == sym_mirror_xy) add({t.x, 16 - t.y});
    if (sym == sym_rotate || sym == sym_mirror_xy) add({16 - t.x, 16 - t.y});
    return out;
}

// What a level is built from.
struct Plan {
    int lattice = 1;      // first cell tile: 1 (cells reach the field's edge) or 2 (a wall frame)
    Symmetry sym = sym_none;
    int blocked = 0;      // groups of cells left solid, making thicker walls
    int braid = 100;      // chance in percent that a dead end is opened up
    int extra = 0;        // passages opened beyond braiding
    Tile start{8, 15};
    int opponents = 1;
    int kinds[14] = {};
    int min_distance = 6; // path steps from the start to the nearest opponent
    int palette = 3;      // fruit kinds on the level
};

struct Maze {
    bool floor[16][16] = {};
};

bool on_lattice(int v, int o) { return v >= o && v <= 16 - o && (v - o) % 2 == 0; }

class Carver {
public:
    Carver(const Plan &plan, Rng *rng) : plan_(plan), rng_(*rng), o_(plan.lattice), n_(plan.lattice == 1 ? 8 : 7) {}

    bool carve(Maze *maze) {
        std::memset(open_cell_, 0, sizeof open_cell_);
        for (int i = 0; i < n_; ++i)
            for (int j = 0; j < n_; ++j) open_cell_[i][j] = true;
        block_cells();
        for (int i = 0; i < n_; ++i)
            for (int j = 0; j < n_; ++j) maze->floor[tx(i)][tx(j)] = open_cell_[i][j];
        m_ = maze;
        for (int i = 0; i < 64; ++i) parent_[i] = i;

        // Passages of the start's group are open whatever the tree does.
        if (!is_cell_tile(plan_.start)) {
            for (Tile t : orbit(plan_.sym, plan_.start)) {
                if (!passage_ok(t)) return false;
                open_passage(t);
            }
        } else if (!cell_open(plan_.start)) {
            return false;
        }

        // Spanning tree over passage groups.
        std::vector<Tile> passages = all_passages();
        rng_.shuffle(passages);
        for (Tile p : passages) {
            if (m_->floor[p.x][p.y]) continue;
            std::vector<Tile> group = orbit(plan_.sym, p);
            bool joins = false;
            for (Tile t : group) {
                Tile a, b;
                ends(t, &a, &b);
                if (find(id(a)) != find(id(b))) joins = true;
            }
            if (joins)
                for (Tile t : group) open_passage(t);
        }
        // Every open cell must be joined.
        int root = -1;
        for (int i = 0; i < n_; ++i)
            for (int j = 0; j < n_; ++j) {
                if (!open_cell_[i][j]) continue;
                int r = find(i * 8 + j);
                if (root < 0) root = r;
                if (r != root) return false;
            }

        // Braiding: open up dead ends with a chance, preferring to join two of them.
        std::vector<Tile> cells;
        for (int i = 0; i < n_; ++i)
            for (int j = 0; j < n_; ++j)
                if (open_cell_[i][j]) cells.push_back({tx(i), tx(j)});
        rng_.shuffle(cells);
        for (Tile c : cells) {
            if (degree(c) != 1 || !rng_.percent(plan_.braid)) continue;
            std::vector<Tile> choices, best;
            for (int d = 0; d < 4; ++d) {
                Tile p{c.x + dx[d], c.y + dy[d]};
                Tile q{c.x + 2 * dx[d], c.y + 2 * dy[d]};
                if (!passage_ok(p) || m_->floor[p.x][p.y]) continue;
                choices.push_back(p);
                if (degree(q) == 1) best.push_back(p);
            }
            std::vector<Tile> &pick = best.empty() ? choices : best;
            if (pick.empty()) continue;
            for (Tile t : orbit(plan_.sym, pick[rng_.below(static_cast<int>(pick.size()))])) open_passage(t);
        }

        // Extra loops.
        std::vector<Tile> closed;
        for (Tile p : all_passages())
            if (!m_->floor[p.x][p.y]) closed.push_back(p);
        rng_.shuffle(closed);
        int opened = 0;
        for (Tile p : closed) {
            if (opened >= plan_.extra) break;
            if (m_->floor[p.x][p.y]) continue;
            for (Tile t : orbit(plan_.sym, p)) open_passage(t);
            ++opened;
        }
        return true;
    }

private:
    int tx(int i) const { return o_ + 2 * i; }
    int ci(int v) const { return (v - o_) / 2; }
    bool is_cell_tile(Tile t) const { return on_lattice(t.x, o_) && on_lattice(t.y, o_); }
    bool cell_open(Tile t) const {
        return in_field(t.x, t.y) && is_cell_tile(t) && open_cell_[ci(t.x)][ci(t.y)];
    }
    int id(Tile cell) const { return ci(cell.x) * 8 + ci(cell.y); }
    int find(int a) {
        while (parent_[a] != a) a = parent_[a] = parent_[parent_[a]];
        return a;
    }
    // The two cells a passage tile joins.
    void ends(Tile p, Tile *a, Tile *b) const {
        if (on_lattice(p.x, o_)) {
            *a = {p.x, p.y - 1};
            *b = {p.x, p.y + 1};
        } else {
            *a = {p.x - 1, p.y};
            *b = {p.x + 1, p.y};
        }
    }
    bool passage_ok(Tile p) const {
        if (!in_field(p.x, p.y)) return false;
        bool xl = on_lattice(p.x, o_), yl = on_lattice(p.y, o_);
        if (xl == yl) return false;  // a cell or a pillar
        Tile a, b;
        ends(p, &a, &b);
        return cell_open(a) && cell_open(b);
    }
    std::vector<Tile> all_passages() const {
        std::vector<Tile> out;
        for (int x = 1; x <= 15; ++x)
            for (int y = 1; y <= 15; ++y)
                if (passage_ok({x, y})) out.push_back({x, y});
        return out;
    }
    void open_passage(Tile p) {
        m_->floor[p.x][p.y] = true;
        Tile a, b;
        ends(p, &a, &b);
        parent_[find(id(a))] = find(id(b));
    }
    int degree(Tile c) const {
        if (!cell_open(c)) return 0;
        int n = 0;
        for (int d = 0; d < 4; ++d) {
            int x = c.x + dx[d], y = c.y + dy[d];
            n += in_field(x, y) && m_->floor[x][y];
        }
        return n;
    }
    void block_cells() {
        for (int tries = 0, done = 0; done < plan_.blocked && tries < 50; ++tries) {
            Tile c{tx(rng_.below(n_)), tx(rng_.below(n_))};
            std::vector<Tile> group = orbit(plan_.sym, c);
            bool ok = true;
            for (Tile t : group) {
                int sx = t.x - plan_.start.x, sy = t.y - plan_.start.y;
                if (sx * sx + sy * sy <= 8 || !open_cell_[ci(t.x)][ci(t.y)]) ok = false;
            }
            if (!ok) continue;
            for (Tile t : group) open_cell_[ci(t.x)][ci(t.y)] = false;
            if (cells_connected()) {
                ++done;
            } else {
                for (Tile t : group) open_cell_[ci(t.x)][ci(t.y)] = true;
            }
        }
    }
    bool cells_connected() const {
        bool seen[8][8] = {};
        int total = 0, reached = 0;
        int si = -1, sj = -1;
        for (int i = 0; i < n_; ++i)
            for (int j = 0; j < n_; ++j)
                if (open_cell_[i][j]) {
                    ++total;
                    si = i;
                    sj = j;
                }
        if (total == 0) return false;
        std::vector<std::pair<int, int>> stack{{si, sj}};
        seen[si][sj] = true;
        while (!stack.empty()) {
            auto [i, j] = stack.back();
            stack.pop_back();
            ++reached;
            for (int d = 0; d < 4; ++d) {
                int a = i + dx[d], b = j + dy[d];
                if (a >= 0 && a < n_ && b >= 0 && b < n_ && open_cell_[a][b] && !seen[a][b]) {
                    seen[a][b] = true;
                    stack.push_back({a, b});
                }
            }
        }
        return reached == total;
    }

    const Plan &plan_;
    Rng &rng_;
    int o_, n_;
    bool open_cell_[8][8];
    int parent_[64];
    Maze *m_ = nullptr;
};

// A hand-made layout: 15 lines of 15 characters, '#' wall, '.' floor,
// 'P' the player's start, 'E' the exit; lines starting with ';' are comments.
struct HandMap {
    bool present = false;
    Maze maze;
    Tile start{0, 0}, exit{0, 0};
};

bool read_hand_map(const std::string &path, HandMap *map, std::string *error) {
    std::ifstream in(path);
    if (!in) return true;  // no map for this level
    std::string line;
    int y = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (++y > 15 || line.size() != 15) {
            *error = path + ": line " + std::to_string(y) + " is not 15 characters, or more than 15 lines";
            return false;
        }
        for (int x = 1; x <= 15; ++x) {
            char c = line[x - 1];
            if (c == '#') continue;
            if (c != '.' && c != 'P' && c != 'E') {
                *error = path + ": unknown character '" + std::string(1, c) + "'";
                return false;
            }
            map->maze.floor[x][y] = true;
            if (c == 'P') map->start = {x, y};
            if (c == 'E') map->exit = {x, y};
        }
    }
    if (y != 15 || map->start.x == 0 || map->exit.x == 0) {
        *error = path + ": needs 15 lines with one 'P' and one 'E'";
        return false;
    }
    map->present = true;
    return true;
}

Level level_from_maze(const Maze &maze) {
    Level level;
    std::memset(&level, 0, sizeof level);
    for (int x = 1; x <= 15; ++x)
        for (int y = 1; y <= 15; ++y) level.grid[x][y] = maze.floor[x][y] ? 0 : 16;
    fix_wall_codes(&level);
    return level;
}

// The exit: a tile well away from the start, on the symmetry axis when there is one.
bool place_exit(Level *level, const Plan &plan, Rng *rng) {
    Tile s = plan.start;
    Distances d = distances_from(*level, s.x, s.y);
    std::vector<Tile> any, axis;
    for (int x = 1; x <= 15; ++x)
        for (int y = 1; y <= 15; ++y) {
            if (d.d[x][y] < 9 || d.d[x][y] > 24) continue;
            any.push_back({x, y});
            bool on_axis = (plan.sym == sym_mirror_x || plan.sym == sym_mirror_xy) ? x == 8
                           : plan.sym == sym_mirror_y                          ? y == 8
                                                                          : false;
            if (on_axis) axis.push_back({x, y});
        }
    std::vector<Tile> &pick = axis.empty() ? any : axis;
    if (pick.empty()) return false;
    Tile e = pick[rng->below(static_cast<int>(pick.size()))];
    level->points[1][0] = e.x;
    level->points[1][1] = e.y;
    return true;
}

// Fruit on every floor tile but the start and the exit, one kind along each
// corridor between two junctions, so that walking a corridor builds a chain.
void place_fruit(Level *level, const Plan &plan, Rng *rng) {
    int palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = 100 + i;
    for (int i = 15; i > 0; --i) std::swap(palette[i], palette[rng->below(i + 1)]);
    int kinds = std::max(2, std::min(plan.palette, 16));

    int sx = level->points[0][0], sy = level->points[0][1];
    int ex = level->points[1][0], ey = level->points[1][1];
    auto bare = [&](int x, int y) { return (x == sx && y == sy) || (x == ex && y == ey); };
    int code[16][16] = {};
    // Corridors: groups of tiles with at most two floor neighbours.
    for (int x = 1; x <= 15; ++x)
        for (int y = 1; y <= 15; ++y) {
            if (!is_floor(*level, x, y) || code[x][y] || floor_degree(*level, x, y) > 2) continue;
            int c = palette[rng->below(kinds)];
            std::vector<Tile> stack{{x, y}};
            code[x][y] = c;
            while (!stack.empty()) {
                Tile t = stack.back();
                stack.pop_back();
                for (int d = 0; d < 4; ++d) {
                    int nx = t.x + dx[d], ny = t.y + dy[d];
                    if (is_floor(*level, nx, ny) && !code[nx][ny] && floor_degree(*level, nx, ny) <= 2) {
                        code[nx][ny] = c;
                        stack.push_back({nx, ny});
                    }
                }
            }
        }
    // Junctions take the kind of one of the corridors they join.
    for (int x = 1; x <= 15; ++x)
        for (int y = 1; y <= 15; ++y) {
            if (!is_floor(*level, x, y) || code[x][y]) continue;
            std::vector<int> near;
            for (int d = 0; d < 4; ++d) {
                int nx = x + dx[d], ny = y + dy[d];
                if (in_field(nx, ny) && code[nx][ny]) near.push_back(code[nx][ny]);
            }
            code[x][y] = near.empty() ? palette[0] : near[rng->below(static_cast<int>(near.size()))];
        }
    for (int x = 1; x <= 15; ++x)
        for (int y = 1; y <= 15; ++y)
            if (is_floor(*level, x, y)) level->grid[x][y] = bare(x, y) ? 0 : code[x][y];
    // A fruit cut off from its run (by the start or the exit) joins a neighbour's
    // kind, or goes when it has no fruit beside it.
    for (int x = 1; x <= 15; ++x)
        for (int y = 1; y <= 15; ++y) {
            int c = level->grid[x][y];
            if (!is_fruit_code(c)) continue;
            int other = 0;
            bool pair = false;
            for (int d = 0; d < 4; ++d) {
                int nx = x + dx[d], ny = y + dy[d];
                if (!in_field(nx, ny)) continue;
                if (level->grid[nx][ny] == c) pair = true;
                if (is_fruit_code(level->grid[nx][ny])) other = level->grid[nx][ny];
            }
            if (!pair) level->grid[x][y] = other;
        }
}

// Opponents spread over the maze, each as far from the others as the maze allows.
bool place_opponents(Level *level, const Plan &plan, Rng *rng) {
    int sx = level->points[0][0], sy = level->points[0][1];
    int ex = level->points[1][0], ey = level->points[1][1];
    Distances from_start = distances_from(*level, sx, sy);
    std::vector<Tile> cand;
    for (int x = 1; x <= 15; ++x)
        for (int y = 1; y <= 15; ++y) {
            if (from_start.d[x][y] < plan.min_distance || (x == ex && y == ey)) continue;
            if (in_clear_line(*level, x, y, sx, sy, 8)) continue;
            cand.push_back({x, y});
        }
    if (static_cast<int>(cand.size()) < plan.opponents) return false;
    std::vector<Distances> placed;
    for (int k = 0; k < plan.opponents; ++k) {
        int best = -1, best_score = -1;
        for (size_t i = 0; i < cand.size(); ++i) {
            int nearest = 99;
            for (const Distances &p : placed) nearest = std::min(nearest, p.d[cand[i].x][cand[i].y]);
            if (nearest == 0) continue;
            int score = nearest * 4 + rng->below(8);
            if (score > best_score) {
                best_score = score;
                best = static_cast<int>(i);
            }
        }
        if (best < 0) return false;
        Tile t = cand[best];
        level->points[2 + k][0] = t.x;
        level->points[2 + k][1] = t.y;
        level->points[2 + k][2] = plan.kinds[k];
        placed.push_back(distances_from(*level, t.x, t.y));
        cand.erase(cand.begin() + best);
    }
    return true;
}

// The dangerous kinds of each run of levels (kinds 3-10), from the level in
// the first column on; the rest of a level's opponents are slow wanderers of
// kinds 1 and 2. Each run brings in a new kind, and the set is chosen so that
// the summed danger (kind_threat) of a level never falls below the level
// before: kind 5 (fast on hard only) comes first and twice, which parts the
// skills early; kinds 6-8 (fast and chasing on medium and hard) follow from
// level 26, 31 and 41, each taking the place of milder ones; kinds 9 and 10,
// fast on every skill, come in at 46 and 51. Level 60 holds all ten.
const int featured[][9] = {
    {11, 5, 5},       {16, 5, 5, 3},    {21, 5, 5, 4, 3}, {26, 6, 5, 5, 4, 3}, {31, 7, 5, 5, 4, 3},
    {36, 7, 6, 5, 5, 3}, {41, 8, 7, 4, 3}, {46, 9, 8, 4, 3}, {51, 10, 9, 4, 3}, {60, 10, 9, 8, 7, 6, 5, 4, 3},
};
const int featured_count = sizeof featured / sizeof featured[0];

// The plan of 1-based level n; how hard it is rises with n up to 60, and the
// extra levels 61-100 stay at the hard end.
Plan plan_for(int n, Rng *rng) {
    Plan p;
    bool extra_set = n > 60;
    double t = extra_set ? 1.0 : (n - 1) / 59.0;
    bool stretch_start = n == 1 || n == 10 || n == 20 || n == 30 || n == 40 || n == 50;

    static const Symmetry cycle[] = {sym_mirror_x, sym_none,    sym_rotate,   sym_mirror_y, sym_mirror_xy,
                                     sym_none,     sym_mirror_x, sym_rotate, sym_none};
    p.sym = stretch_start ? sym_mirror_x : cycle[(n * 7) % 9];
    p.lattice = (stretch_start || (n * 5) % 7 < 4) ? 1 : 2;
    p.blocked = p.lattice == 1 ? 2 + rng->below(4) : 1 + rng->below(3);
    // The crowded last levels keep more floor to dodge on (see below for
    // their opponents' distance).
    if (!extra_set && n > 40) p.blocked = std::max(0, p.blocked - 2);
    // Braiding and extra loops vary around their curve so that the search
    // below finds a maze of the wanted openness.
    p.braid = std::max(0, std::min(100, static_cast<int>(100 - 35 * t) - 25 + rng->below(51)));
    p.extra = std::max(0, static_cast<int>(6 - 3 * t + 0.5) - 2 + rng->below(6));
    p.palette = 3 + rng->below(3);
    // A stretch's first level gives a new game a calmer start.
    p.min_distance = static_cast<int>(10 - 2 * t + 0.5) + (stretch_start ? 2 : 0);
    // With ten opponents and more, they start farther off.
    if (!extra_set && n > 40) p.min_distance += 3;
    // From level 51, where the fastest kinds come in, farther still.
    if (!extra_set && n > 50) p.min_distance += 2;
    if (p.lattice == 1) {
        p.start = p.sym == sym_mirror_y ? Tile{1, 8} : Tile{8, 15};
    } else {
        p.start = p.sym == sym_mirror_y ? Tile{2, 8} : Tile{8, 14};
    }

    p.opponents = extra_set ? 14 : 2 + (12 * (n - 1)) / 59;
    // The extra set is crowded with the five most dangerous kinds.
    if (extra_set) {
        static const int fierce[5] = {10, 8, 7, 9, 6};
        for (int j = 0; j < p.opponents; ++j) p.kinds[j] = fierce[j * 5 / 14];
        return p;
    }
    int row = 0;
    for (int r = 0; r < featured_count; ++r)
        if (n >= featured[r][0]) row = r;
    // The run's dangerous kinds, then slow wanderers of kinds 1 and 2.
    int j = 0;
    if (n >= featured[0][0])
        for (int i = 1; i <= 8 && featured[row][i] && j < p.opponents; ++i) p.kinds[j++] = featured[row][i];
    for (int w = 0; j < p.opponents; ++w) p.kinds[j++] = 1 + w % 2;
    return p;
}

// One candidate for level n from the attempt's own random sequence: the
// hand-made maze when there is one, else a carved one, with its start, exit,
// fruit and opponents; false when the attempt gives no level that passes the
// rules.
bool make_candidate(int n, int attempt, const HandMap &hand, Level *out) {
    Rng rng(0x4F52434841524449ull ^ (static_cast<uint64_t>(n) << 32) ^ static_cast<uint64_t>(attempt));
    Plan plan = plan_for(n, &rng);
    Maze maze;
    if (hand.present) {
        maze = hand.maze;
        plan.start = hand.start;
    } else {
        Carver carver(plan, &rng);
        if (!carver.carve(&maze)) return false;
    }
    Level level = level_from_maze(maze);
    level.points[0][0] = plan.start.x;
    level.points[0][1] = plan.start.y;
    if (hand.present) {
        level.points[1][0] = hand.exit.x;
        level.points[1][1] = hand.exit.y;
    } else if (!place_exit(&level, plan, &rng)) {
        return false;
    }
    for (int s = 0; s < 14; ++s) {
        level.points[2 + s][0] = 1;
        level.points[2 + s][1] = 1;
    }
    place_fruit(&level, plan, &rng);
    if (!place_opponents(&level, plan, &rng)) return false;
    std::string rule, detail;
    if (!check_level(level, &rule, &detail)) return false;
    *out = level;
    return true;
}

}  // namespace

bool generate_levels(const std::string &maps_dir, LevelSet *set, std::string *error) {
    std::memset(set, 0, sizeof *set);
    // Hand-made maps fix their level's openness; the generated levels around
    // them are kept between their neighbours so that the curve holds.
    std::vector<HandMap> hand(101);
    std::vector<int> fixed_open(101, -1000);
    for (int n = 1; n <= 100 && !maps_dir.empty(); ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/%03d.txt", n);
        if (!read_hand_map(maps_dir + name, &hand[n], error)) return false;
        if (hand[n].present) fixed_open[n] = measure_level(level_from_maze(hand[n].maze)).openness();
    }

    int prev_open = 1000;
    for (int n = 1; n <= 100; ++n) {
        bool played = n <= 60;
        double t = played ? (n - 1) / 59.0 : 1.0;
        // Openness wanted: from a forgiving maze with loops everywhere down to
        // a tighter one by level 40, then held there, as the crowded last
        // levels need their loops (docs/balance.md has the measured rates).
        // Of the candidates no more open than the level before, the one
        // nearest the target is taken.
        int target = played ? static_cast<int>(16 - 5 * std::min(t, 0.66) + 0.5) : -4;
        int upper = played ? prev_open : 1000;
        int lower = -1000;
        for (int m = n + 1; played && m <= 60; ++m) lower = std::max(lower, fixed_open[m]);

        bool made = false;
        Level best;
        int best_gap = 1 << 30;
        for (int attempt = 0; attempt < 3000 && (attempt < 150 || !made); ++attempt) {
            Level level;
            if (!make_candidate(n, attempt, hand[n], &level)) continue;
            int open = measure_level(level).openness();
            if (hand[n].present) {
                if (open > upper || open < lower) {
                    *error = "hand-made level " + std::to_string(n) + " breaks the difficulty curve (openness " +
                             std::to_string(open) + ")";
                    return false;
                }
                best = level;
                made = true;
                break;
            }
            if (open > upper || open < lower) continue;
            int gap = std::abs(open - target);
            if (gap < best_gap) {
                best_gap = gap;
                best = level;
                made = true;
            }
        }
        if (!made) {
            *error = "level " + std::to_string(n) + ": no maze found within openness " + std::to_string(lower) + " to " +
                     std::to_string(upper);
            return false;
        }
        if (played) prev_open = measure_level(best).openness();
        level_into_set(best, set, n - 1);
    }
    return true;
}

bool write_levels(const char *path, const LevelSet &set, std::string *error) {
    std::FILE *f = std::fopen(path, "wb");
    if (!f) {
        *error = std::string(path) + ": cannot write";
        return false;
    }
    std::fprintf(f, "orchardia-levels\n");
    for (int n = 0; n < 100; ++n) {
        std::fprintf(f, "level-%03d\n", n + 1);
        for (int r = 0; r < 17; ++r)
            std::fprintf(f, "%d %d %d\n", set.points[n][r][0], set.points[n][r][1], set.points[n][r][2]);
        for (int x = 0; x < 16; ++x) {
            for (int y = 0; y < 16; ++y) std::fprintf(f, y ? " %d" : "%d", set.grid[n][x][y]);
            std::fprintf(f, "\n");
        }
    }
    bool ok = std::fflush(f) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) *error = std::string(path) + ": write failed";
    return ok;
}
