/*
 * Turns one level's tile grid and point rows into measurements, and tests them against the layout
 * rules and the difficulty curve. Nearly everything rests on two primitives: the floor test, and a
 * breadth-first distance map that serves for path lengths, reachability and counting separate
 * areas. The level check runs four stages, from raw tile codes through placements and reachability
 * to maze shape, and later stages index arrays with coordinates that earlier ones have validated.
 * Measuring works on its own and tolerates a broken level, so a table row can be printed before
 * the rules are checked. The curve check sees only measurements, one per level in playing order.
 */
#include "tools/levelcheck/level_rules.h"

#include <cstdio>
#include <cstring>

namespace {

// The order is part of the wall codes: wall_code_at sets bit 1 << d for direction d, so reordering
// these two tables would change every computed code.
const int dx[4] = {0, 1, 0, -1};  // up, right, down, left
const int dy[4] = {-1, 0, 1, 0};

std::string at(int x, int y) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// Returns false so that a check can report and leave in one statement. Either output pointer may
// be null when the caller wants only the verdict.
bool fail(std::string *rule, std::string *detail, const char *name, const std::string &what) {
    if (rule) *rule = name;
    if (detail) *detail = what;
    return false;
}

// A kind of 0 or below is an empty slot, as the game reads it.
bool slot_used(const Level &level, int slot) { return level.points[2 + slot][2] > 0; }

}  // namespace

// The index is 0-based, so level 1 is index 0, and it is not range-checked. The copies take their
// size from the Level arrays, so one level's slice of the set must have the same layout.
Level level_from_set(const LevelSet &set, int index) {
    Level level;
    std::memcpy(level.grid, set.grid[index], sizeof level.grid);
    std::memcpy(level.points, set.points[index], sizeof level.points);
    return level;
}

void level_into_set(const Level &level, LevelSet *set, int index) {
    std::memcpy(set->grid[index], level.grid, sizeof level.grid);
    std::memcpy(set->points[index], level.points, sizeof level.points);
}

bool is_floor(const Level &level, int x, int y) {
    // The field test must come first: callers pass neighbours such as x = 16, which lies past the
    // end of the grid. Fruit tiles count as floor, since only codes 1 to 16 are walls.
    return in_field(x, y) && !is_wall_code(level.grid[x][y]);
}

int wall_code_at(const Level &level, int x, int y) {
    int mask = 0;
    // Walls above and below but not beside give 1 + 4 = 5, and walls on all four sides give 15.
    // Border tiles never add a bit, even if they hold a wall code.
    for (int d = 0; d < 4; ++d) {
        int nx = x + dx[d], ny = y + dy[d];
        if (in_field(nx, ny) && is_wall_code(level.grid[nx][ny])) mask |= 1 << d;
    }
    // An isolated wall would get mask 0, which is the code of empty floor, so 16 stands in for it.
    return mask ? mask : 16;
}

void fix_wall_codes(Level *level) {
    // Rewriting in place works in any order: a wall's new code is still within 1 to 16, and
    // wall_code_at asks only whether a neighbour is a wall, not which code it has.
    for (int x = 1; x <= 15; ++x)
        for (int y = 1; y <= 15; ++y)
            if (is_wall_code(level->grid[x][y])) level->grid[x][y] = wall_code_at(*level, x, y);
}

// Breadth-first search: tiles leave the queue in order of distance, so the first value written to
// a tile is its shortest path. A start that is not floor leaves the whole map at -1, which callers
// read as nothing reachable.
Distances distances_from(const Level &level, int x, int y) {
    Distances dist;
    for (auto &col : dist.d)
        for (int &v : col) v = -1;
    if (!is_floor(level, x, y)) return dist;
    // Room for the 15 x 15 field is enough because a tile gets its distance as it is queued, and
    // only tiles still at -1 are queued, so none enters twice.
    int queue[225][2];
    int head = 0, tail = 0;
    dist.d[x][y] = 0;
    queue[tail][0] = x;
    queue[tail][1] = y;
    ++tail;
    while (head < tail) {
        int cx = queue[head][0], cy = queue[head][1];
        ++head;
        for (int d = 0; d < 4; ++d) {
            int nx = cx + dx[d], ny = cy + dy[d];
            if (is_floor(level, nx, ny) && dist.d[nx][ny] < 0) {
                dist.d[nx][ny] = dist.d[cx][cy] + 1;
                queue[tail][0] = nx;
                queue[tail][1] = ny;
                ++tail;
            }
        }
    }
    return dist;
}

bool in_clear_line(const Level &level, int ox, int oy, int px, int py, int max_tiles) {
    if (ox != px && oy != py) return false;
    // The two points share a row or column here, so the other axis gives the whole distance. From
    // (8,15) to (8,7) the span is 8, which a limit of 8 still accepts.
    int span = ox == px ? py - oy : px - ox;
    if (span < 0) span = -span;
    if (span > max_tiles) return false;
    int sx = px > ox ? 1 : (px < ox ? -1 : 0);
    int sy = py > oy ? 1 : (py < oy ? -1 : 0);
    // Both end tiles are tested as well as those between. One step is zero and the other leads
    // straight to the target, so the loop ends there or at the first wall; for identical points it
    // ends on the first pass.
    for (int x = ox, y = oy;; x += sx, y += sy) {
        if (!is_floor(level, x, y)) return false;
        if (x == px && y == py) return true;
    }
}

int floor_degree(const Level &level, int x, int y) {
    int n = 0;
    for (int d = 0; d < 4; ++d) n += is_floor(level, x + dx[d], y + dy[d]);
    return n;
}

// Kind 5 scores speeds 5 + 5 + 10 and chances 2 + 2 + 3, 27 in all. Kind 3 scores 15 for speed but
// only 2 + 3 for chasing, because its easy chance of 1 is left out, giving 20. Kinds outside 1 to
// 10 score 0, which also keeps the table index in range.
int kind_threat(int kind) {
    // Speeds (tenths) and chase chances of the easy, medium and hard sets; a
    // chase chance below 2 never chases and counts nothing.
    static const int speed[10][3] = {{5, 5, 5},   {5, 5, 5},   {5, 5, 5},  {5, 5, 5},
                                     {5, 5, 10},  {5, 10, 10}, {5, 10, 10}, {5, 10, 10},
                                     {10, 10, 15}, {10, 10, 15}};
    static const int chase[10][3] = {{1, 1, 1}, {1, 1, 2}, {1, 2, 3}, {4, 6, 8}, {2, 2, 3},
                                     {3, 4, 5}, {3, 5, 7}, {4, 7, 9}, {1, 1, 2}, {3, 5, 7}};
    if (kind < 1 || kind > 10) return 0;
    int t = 0;
    for (int s = 0; s < 3; ++s) {
        t += speed[kind - 1][s];
        if (chase[kind - 1][s] >= 2) t += chase[kind - 1][s];
    }
    return t;
}

// Copes with levels that break the rules: coordinates outside the field are never used as indices,
// and distances that cannot be found stay at -1.
LevelMeasures measure_level(const Level &level) {
    LevelMeasures m;
    int edges = 0;
    for (int x = 1; x <= 15; ++x) {
        for (int y = 1; y <= 15; ++y) {
            if (!is_floor(level, x, y)) continue;
            ++m.floor;
            int deg = floor_degree(level, x, y);
            edges += deg;
            if (deg == 1) ++m.dead_ends;
            int code = level.grid[x][y];
            if (is_fruit_code(code)) {
                ++m.fruit;
            }
        }
    }
    // Each pair of adjoining floor tiles was counted once from either side, so the degree sum is
    // twice the number of edges.
    edges /= 2;
    // Cycles of the graph: edges - vertices + components.
    int components = 0;
    bool seen[16][16] = {};
    for (int x = 1; x <= 15; ++x) {
        for (int y = 1; y <= 15; ++y) {
            if (!is_floor(level, x, y) || seen[x][y]) continue;
            ++components;
            // The distance map is used as a flood fill here: every tile it reaches belongs to this
            // component and will not start another.
            Distances d = distances_from(level, x, y);
            for (int i = 1; i <= 15; ++i)
                for (int j = 1; j <= 15; ++j)
                    if (d.d[i][j] >= 0) seen[i][j] = true;
        }
    }
    // A ring of 8 floor tiles around one wall has 8 edges and 1 component: 8 - 8 + 1 = 1 loop. A
    // corridor with two ends gives 0.
    m.loops = edges - m.floor + components;

    // Runs: groups of same-kind fruit joined side by side.
    bool in_run[16][16] = {};
    for (int x = 1; x <= 15; ++x) {
        for (int y = 1; y <= 15; ++y) {
            int code = level.grid[x][y];
            if (!is_fruit_code(code) || in_run[x][y]) continue;
            ++m.fruit_runs;
            int stack[225][2];
            int n = 0;
            // Tiles are marked when pushed, not when popped, so each enters the stack at most once
            // and 225 entries suffice.
            in_run[x][y] = true;
            stack[n][0] = x;
            stack[n][1] = y;
            ++n;
            while (n > 0) {
                --n;
                int cx = stack[n][0], cy = stack[n][1];
                for (int d = 0; d < 4; ++d) {
                    int nx = cx + dx[d], ny = cy + dy[d];
                    if (in_field(nx, ny) && !in_run[nx][ny] && level.grid[nx][ny] == code) {
                        in_run[nx][ny] = true;
                        stack[n][0] = nx;
                        stack[n][1] = ny;
                        ++n;
                    }
                }
            }
        }
    }

    int px = level.points[0][0], py = level.points[0][1];
    Distances from_start = distances_from(level, px, py);
    int ex = level.points[1][0], ey = level.points[1][1];
    if (in_field(ex, ey)) m.exit_distance = from_start.d[ex][ey];
    for (int s = 0; s < 14; ++s) {
        // Rows 0 and 1 of the points hold the start and the exit, so slot s is row 2 + s. Unused
        // slots are skipped whatever coordinates they carry.
        if (!slot_used(level, s)) continue;
        int kind = level.points[2 + s][2];
        int ox = level.points[2 + s][0], oy = level.points[2 + s][1];
        ++m.opponents;
        // A kind above 10 still counts as an opponent, but has no by_kind entry and adds no
        // threat.
        if (kind >= 1 && kind <= 10) ++m.by_kind[kind];
        m.threat += kind_threat(kind);
        // An opponent that cannot be reached has distance -1 and must be left out, or it would
        // pass for the nearest.
        if (in_field(ox, oy) && from_start.d[ox][oy] >= 0 &&
            (m.nearest_opponent < 0 || from_start.d[ox][oy] < m.nearest_opponent))
            m.nearest_opponent = from_start.d[ox][oy];
    }
    return m;
}

namespace {
// The tile codes, and every wall's code matching its wall neighbours.
bool check_tiles(const Level &level, std::string *rule, std::string *detail) {
    // Tile codes: floor, walls and fruit in the field; the border is never
    // entered, but the game counts any fruit there, so only floor or walls.
    for (int x = 0; x <= 15; ++x) {
        for (int y = 0; y <= 15; ++y) {
            int c = level.grid[x][y];
            bool border = x == 0 || y == 0;
            bool ok = c == 0 || is_wall_code(c) || (!border && is_fruit_code(c));
            if (!ok)
                return fail(rule, detail, "bad tile code",
                            "code " + std::to_string(c) + " at " + at(x, y) +
                                (border ? " on the border (0 or a wall only)" : " (0, 1-16 or 100-115 only)"));
        }
    }
    // Only the field is compared with its masks; a border wall may carry any code from 1 to 16.
    for (int x = 1; x <= 15; ++x) {
        for (int y = 1; y <= 15; ++y) {
            int c = level.grid[x][y];
            if (is_wall_code(c) && c != wall_code_at(level, x, y))
                return fail(rule, detail, "wrong wall code",
                            "wall " + std::to_string(c) + " at " + at(x, y) + " should be " +
                                std::to_string(wall_code_at(level, x, y)) + " for its wall neighbours");
        }
    }
    return true;
}

// The start, the exit and the opponents' slots on floor tiles of their own.
bool check_places(const Level &level, std::string *rule, std::string *detail) {
    int px = level.points[0][0], py = level.points[0][1];
    int ex = level.points[1][0], ey = level.points[1][1];
    // The field test guards the direct grid lookups that follow for the start, as the one further
    // down does for the exit.
    if (!in_field(px, py) || !is_floor(level, px, py))
        return fail(rule, detail, "player start not on floor", "start " + at(px, py));
    if (is_fruit_code(level.grid[px][py]))
        return fail(rule, detail, "fruit on player start", "start " + at(px, py));
    if (!in_field(ex, ey) || !is_floor(level, ex, ey))
        return fail(rule, detail, "exit not on floor", "exit " + at(ex, ey));
    if (is_fruit_code(level.grid[ex][ey])) return fail(rule, detail, "fruit on exit", "exit " + at(ex, ey));
    if (ex == px && ey == py) return fail(rule, detail, "exit on player start", "both at " + at(px, py));

    for (int s = 0; s < 14; ++s) {
        if (!slot_used(level, s)) continue;
        const int *p = level.points[2 + s];
        std::string who = "opponent slot " + std::to_string(s) + " at " + at(p[0], p[1]);
        if (p[2] > 10) return fail(rule, detail, "bad opponent kind", who + ": kind " + std::to_string(p[2]));
        if (!in_field(p[0], p[1]) || !is_floor(level, p[0], p[1]))
            return fail(rule, detail, "opponent on wall", who);
        if (p[0] == px && p[1] == py) return fail(rule, detail, "opponent on player start", who);
        // Comparing with earlier slots covers each pair once, so a clash is reported under the
        // higher slot number.
        for (int t = 0; t < s; ++t)
            if (slot_used(level, t) && level.points[2 + t][0] == p[0] && level.points[2 + t][1] == p[1])
                return fail(rule, detail, "opponents share a tile", who + " and slot " + std::to_string(t));
        if (floor_degree(level, p[0], p[1]) == 0)
            return fail(rule, detail, "boxed-in opponent", who + " has no open neighbour");
    }
    return true;
}

// Everything reachable from the start, the opponents at a distance from it.
bool check_reach(const Level &level, std::string *rule, std::string *detail) {
    // Relies on check_places having passed: the exit and opponent coordinates index the distance
    // map without a range test.
    int px = level.points[0][0], py = level.points[0][1];
    int ex = level.points[1][0], ey = level.points[1][1];
    Distances from_start = distances_from(level, px, py);
    if (from_start.d[ex][ey] < 0)
        return fail(rule, detail, "walled-in exit", "exit " + at(ex, ey) + " cannot be reached");
    bool any_fruit = false;
    for (int x = 1; x <= 15; ++x) {
        for (int y = 1; y <= 15; ++y) {
            if (!is_fruit_code(level.grid[x][y])) continue;
            any_fruit = true;
            if (from_start.d[x][y] < 0)
                return fail(rule, detail, "unreachable fruit", "fruit at " + at(x, y) + " cannot be reached");
        }
    }
    if (!any_fruit) return fail(rule, detail, "no fruit", "the level holds no fruit");

    for (int s = 0; s < 14; ++s) {
        if (!slot_used(level, s)) continue;
        const int *p = level.points[2 + s];
        std::string who = "opponent slot " + std::to_string(s) + " at " + at(p[0], p[1]);
        int d = from_start.d[p[0]][p[1]];
        // Six steps is the least accepted. An unreachable opponent, at -1, passes this test, but
        // it stands on floor, so the connectivity loop below rejects the level.
        if (d >= 0 && d <= 5)
            return fail(rule, detail, "opponent too close", who + " is " + std::to_string(d) + " steps from the start");
        // Along a clear line the path length equals the span, so this adds the straight approaches
        // of 6 to 8 steps. An opponent 7 steps off round a corner is accepted.
        if (in_clear_line(level, p[0], p[1], px, py, 8))
            return fail(rule, detail, "opponent in line", who + " sees the start along a clear line");
    }
    for (int x = 1; x <= 15; ++x)
        for (int y = 1; y <= 15; ++y)
            if (is_floor(level, x, y) && from_start.d[x][y] < 0)
                return fail(rule, detail, "floor not connected", "floor " + at(x, y) + " cannot be reached");
    return true;
}

// No open 2x2 area, enough loops, every fruit beside one of its kind.
bool check_shape(const Level &level, std::string *rule, std::string *detail) {
    // Each square is tested from its upper left tile, so stopping at 14 still covers the last row
    // and column.
    for (int x = 1; x < 15; ++x)
        for (int y = 1; y < 15; ++y)
            if (is_floor(level, x, y) && is_floor(level, x + 1, y) && is_floor(level, x, y + 1) &&
                is_floor(level, x + 1, y + 1))
                return fail(rule, detail, "open area", "2x2 floor at " + at(x, y) + "-" + at(x + 1, y + 1));

    LevelMeasures m = measure_level(level);
    if (m.loops < 3)
        return fail(rule, detail, "too few loops", std::to_string(m.loops) + " loops; opponents would be unavoidable");

    for (int x = 1; x <= 15; ++x) {
        for (int y = 1; y <= 15; ++y) {
            int c = level.grid[x][y];
            if (!is_fruit_code(c)) continue;
            bool pair = false;
            for (int d = 0; d < 4; ++d) {
                int nx = x + dx[d], ny = y + dy[d];
                // The codes must be equal, not merely both fruit: a 100 whose only fruit neighbour
                // is a 101 counts as lone.
                if (in_field(nx, ny) && level.grid[nx][ny] == c) pair = true;
            }
            if (!pair)
                return fail(rule, detail, "lone fruit", "fruit " + std::to_string(c) + " at " + at(x, y) +
                                                            " has no neighbour of its kind");
        }
    }
    return true;
}
}  // namespace

// The order also protects the later checks: && stops at the first failure, so check_reach never
// sees coordinates that check_places has refused.
bool check_level(const Level &level, std::string *rule, std::string *detail) {
    // In this order: the first rule broken is the one reported.
    return check_tiles(level, rule, detail) && check_places(level, rule, detail) &&
           check_reach(level, rule, detail) && check_shape(level, rule, detail);
}

bool check_curve(const std::vector<LevelMeasures> &measures, int *level, std::string *rule,
                 std::string *detail) {
    // Turns the 0-based position into the 1-based level number that callers print, and skips null
    // outputs.
    auto fail_at = [&](int i, const char *name, const std::string &what) {
        if (level) *level = i + 1;
        if (rule) *rule = name;
        if (detail) *detail = what;
        return false;
    };
    // An empty list passes, and must leave here because the next test reads the first entry.
    if (measures.empty()) return true;
    if (measures[0].opponents < 1 || measures[0].opponents > 2)
        return fail_at(0, "first level opponents", std::to_string(measures[0].opponents) + " opponents (1 or 2 wanted)");
    for (size_t i = 1; i < measures.size(); ++i) {
        // Equal values pass, so a level may repeat the figures of the one before. Comparing
        // neighbours is enough to keep the whole sequence in order.
        const LevelMeasures &a = measures[i - 1], &b = measures[i];
        if (b.opponents < a.opponents)
            return fail_at(i, "fewer opponents",
                           std::to_string(b.opponents) + " after " + std::to_string(a.opponents));
        if (b.threat < a.threat)
            return fail_at(i, "weaker opponents",
                           "threat " + std::to_string(b.threat) + " after " + std::to_string(a.threat));
        // Openness is a whole number, so small differences vanish: 10 net loops on 90 floor tiles
        // and 10 on 85 both give 11 and count as level.
        if (b.openness() > a.openness())
            return fail_at(i, "more open maze",
                           "openness " + std::to_string(b.openness()) + " after " + std::to_string(a.openness()));
    }
    // Entry 59 is level 60. Shorter lists skip this rule, so part of a curve can be checked.
    if (measures.size() >= 60 && measures[59].opponents != 14)
        return fail_at(59, "last level opponents", std::to_string(measures[59].opponents) + " opponents (14 wanted)");
    return true;
}
