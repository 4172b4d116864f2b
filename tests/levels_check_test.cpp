// The level checker program: the built data.lvl passes, and copies of it
// broken in one way each fail with their own rule and level.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/levels.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

// Runs the level checker as a separate program and judges it by exit code and output. The fixture
// loads the built levels and keeps a copy; a damage function then changes a fresh copy of that to
// break one rule, write_set writes it out as a level file, and the checker must print a single
// FAIL naming the rule and the level. Most damage functions search the built levels for a fitting
// spot, so a change to those levels can leave a case without one, which fails the test.
const std::string checker = std::string(ORCHARDIA_MEDIA) + "../../tools/levelcheck/levelcheck";

ProgramRun run_checker(const std::string &file) { return run_program({checker, file}); }

// Writes the order the reader expects: a header word, then per level a label, 17 rows of three
// numbers and 256 tiles, x in the outer loop and y in the inner. Swapping the tile loops would
// exchange x and y in the level. The result of fclose counts because buffered text may fail to
// reach the disk only there.
bool write_set(const std::string &path, const LevelSet &s) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "fixture\n");
    for (int l = 0; l < 100; ++l) {
        std::fprintf(f, "L%d\n", l + 1);
        for (int r = 0; r < 17; ++r) std::fprintf(f, "%d %d %d\n", s.points[l][r][0], s.points[l][r][1], s.points[l][r][2]);
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y) std::fprintf(f, "%d ", s.grid[l][x][y]);
        std::fprintf(f, "\n");
    }
    return std::fclose(f) == 0;
}

bool wall(int c) { return c >= 1 && c <= 16; }
bool inside(int x, int y) { return x >= 1 && x <= 15 && y >= 1 && y <= 15; }

// Gives every wall of the level the code of its wall neighbours again, so a
// fixture breaks only the rule it is meant to.
void recode_walls(LevelSet *s, int l) {
    for (int x = 1; x <= 15; ++x)
        for (int y = 1; y <= 15; ++y) {
            if (!wall(s->grid[l][x][y])) continue;
            int m = 0;
            if (y > 1 && wall(s->grid[l][x][y - 1])) m |= 1;
            if (x < 15 && wall(s->grid[l][x + 1][y])) m |= 2;
            if (y < 15 && wall(s->grid[l][x][y + 1])) m |= 4;
            if (x > 1 && wall(s->grid[l][x - 1][y])) m |= 8;
            // The bits add up, so a wall with neighbours at y - 1 and x - 1 gets 1 + 8 = 9; one
            // with none gets 16, since 0 would mean floor. Each code written is again a wall to
            // wall(), so recoding in place cannot disturb the tiles still to come.
            s->grid[l][x][y] = m ? m : 16;
        }
}

struct Spot {
    int level = -1, x = 0, y = 0;
};

// A wall tile of a played level with walls on all four sides: making it
// floor gives a pocket that nothing can reach or leave.
Spot sealed_pocket(const LevelSet &s) {
    // Only the first 60 levels are searched, and x and y keep to 2-14 so that all four neighbours
    // lie inside the 1-15 field.
    for (int l = 0; l < 60; ++l)
        for (int x = 2; x <= 14; ++x)
            for (int y = 2; y <= 14; ++y)
                if (wall(s.grid[l][x][y]) && wall(s.grid[l][x - 1][y]) && wall(s.grid[l][x + 1][y]) &&
                    wall(s.grid[l][x][y - 1]) && wall(s.grid[l][x][y + 1]))
                    return {l, x, y};
    return {};
}

bool occupied(const LevelSet &s, int l, int x, int y) {
    for (int r = 0; r < 16; ++r) {
        // Rows 0 and 1, the start and the exit, always stand on a tile; an opponent row counts
        // only when its kind is not 0.
        bool placed = r < 2 || s.points[l][r][2] != 0;
        if (placed && s.points[l][r][0] == x && s.points[l][r][1] == y) return true;
    }
    return false;
}

class LevelCheck : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(load_levels(ORCHARDIA_MEDIA, "data.lvl", &error)) << error;
        built_.reset(new LevelSet(levels));
    }
    std::unique_ptr<LevelSet> built_;
    ScratchDir scratch_;
    // Must stay below scratch_: members are initialised in the order of declaration, and this one
    // asks scratch_ for its path.
    const std::string dir_ = scratch_.dir();
};

TEST_F(LevelCheck, BuiltFilePassesWithATableOfEveryLevel) {
    ProgramRun r = run_checker(std::string(ORCHARDIA_MEDIA) + "data.lvl");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("FAIL"), std::string::npos) << r.output;
    // One table row per level, each starting with its number.
    for (int n = 1; n <= 100; ++n) {
        char row[16];
        // The line break and the padding to five places keep 1 from matching inside 11 or 21;
        // level 1 is searched as a line break, four spaces, "1" and a space.
        std::snprintf(row, sizeof row, "\n%5d ", n);
        EXPECT_NE(r.output.find(row), std::string::npos) << "no table row for level " << n;
    }
}

struct Broken {
    const char *what;
    // Breaks the set; returns the 1-based level broken, 0 when no suitable
    // spot was found.
    std::function<int(LevelSet &)> damage;
    // Text expected after "level N: ", or a whole message when it begins with "level " itself.
    const char *rule;
};

TEST_F(LevelCheck, EachBrokenFixtureFailsWithItsOwnRule) {
    const Broken cases[] = {
        {"walled-in exit",
         [](LevelSet &s) {
             Spot p = sealed_pocket(s);
             if (p.level < 0) return 0;
             s.grid[p.level][p.x][p.y] = 0;
             s.points[p.level][1][0] = p.x;
             s.points[p.level][1][1] = p.y;
             // The four walls around the pocket have lost a neighbour, so their codes are set
             // again; stale ones would add a "wrong wall code" failure.
             recode_walls(&s, p.level);
             return p.level + 1;
         },
         "walled-in exit"},
        {"unreachable fruit",
         [](LevelSet &s) {
             Spot p = sealed_pocket(s);
             if (p.level < 0) return 0;
             s.grid[p.level][p.x][p.y] = 104;
             recode_walls(&s, p.level);
             return p.level + 1;
         },
         "unreachable fruit"},
        {"boxed-in opponent",
         [](LevelSet &s) {
             Spot p = sealed_pocket(s);
             if (p.level < 0) return 0;
             s.grid[p.level][p.x][p.y] = 0;
             s.points[p.level][2][0] = p.x;
             s.points[p.level][2][1] = p.y;
             s.points[p.level][2][2] = 1;
             recode_walls(&s, p.level);
             return p.level + 1;
         },
         "boxed-in opponent"},
        {"bad tile code in the field",
         [](LevelSet &s) {
             for (int x = 1; x <= 15; ++x)
                 for (int y = 1; y <= 15; ++y)
                     if (!wall(s.grid[41][x][y]) && !occupied(s, 41, x, y)) {
                         // Only a free tile that is no wall is changed, so no wall code around it
                         // goes wrong.
                         s.grid[41][x][y] = 117;
                         return 42;
                     }
             return 0;
         },
         "bad tile code"},
        {"fruit on the border, which the game would count but never reach",
         [](LevelSet &s) {
             s.grid[7][0][5] = 100;
             return 8;
         },
         "bad tile code"},
        {"wall code that does not match its neighbours",
         [](LevelSet &s) {
             for (int x = 1; x <= 15; ++x)
                 for (int y = 1; y <= 15; ++y)
                     if (wall(s.grid[18][x][y])) {
                         // Gives a different wall code whatever the old one was, such as 3 to 4
                         // and 16 to 1. The tile stays a wall, so its neighbours' codes still
                         // hold.
                         s.grid[18][x][y] = s.grid[18][x][y] % 16 + 1;
                         return 19;
                     }
             return 0;
         },
         "wrong wall code"},
        {"kind 11",
         [](LevelSet &s) {
             s.points[63][2][2] = 11;
             return 64;
         },
         "level 64 (counting from 1): opponent slot 0: kind 11"},
        {"two opponents on one tile",
         [](LevelSet &s) {
             s.points[33][3][0] = s.points[33][2][0];
             s.points[33][3][1] = s.points[33][2][1];
             return s.points[33][3][2] != 0 ? 34 : 0;
         },
         "opponents share a tile"},
        {"opponent beside the start",
         [](LevelSet &s) {
             int px = s.points[5][0][0], py = s.points[5][0][1];
             const int d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
             for (auto &v : d) {
                 int x = px + v[0], y = py + v[1];
                 if (inside(x, y) && !wall(s.grid[5][x][y]) && !occupied(s, 5, x, y)) {
                     s.points[5][2][0] = x;
                     s.points[5][2][1] = y;
                     return 6;
                 }
             }
             return 0;
         },
         "opponent too close"},
        {"opponent looking down a straight corridor at the start",
         [](LevelSet &s) {
             const int d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
             for (int l = 0; l < 60; ++l) {
                 int px = s.points[l][0][0], py = s.points[l][0][1];
                 for (auto &v : d) {
                     for (int k = 1; k <= 8; ++k) {
                         int x = px + k * v[0], y = py + k * v[1];
                         // A wall or the edge ends the walk in this direction, as the tiles behind
                         // it have no clear line to the start.
                         if (!inside(x, y) || wall(s.grid[l][x][y])) break;
                         // Six steps or more keep the opponent away from the start, so that
                         // "opponent too close" does not fire as well.
                         if (k >= 6 && !occupied(s, l, x, y)) {
                             s.points[l][2][0] = x;
                             s.points[l][2][1] = y;
                             return l + 1;
                         }
                     }
                 }
             }
             return 0;
         },
         "opponent in line"},
        {"a level with fewer opponents than the one before",
         [](LevelSet &s) {
             auto count = [&](int l) {
                 int n = 0;
                 for (int r = 2; r < 16; ++r) n += s.points[l][r][2] != 0;
                 return n;
             };
             // A level with as many opponents as the one before is needed: from 5 and 5, taking
             // one away leaves 5 and 4.
             for (int l = 1; l < 60; ++l)
                 if (count(l) == count(l - 1))
                     for (int r = 15; r >= 2; --r)
                         if (s.points[l][r][2] != 0) {
                             s.points[l][r][2] = 0;
                             return l + 1;
                         }
             return 0;
         },
         "fewer opponents"},
    };
    for (const Broken &c : cases) {
        SCOPED_TRACE(c.what);
        // Damage must not pile up from case to case, so each starts from the untouched copy.
        std::unique_ptr<LevelSet> s(new LevelSet(*built_));
        int level = c.damage(*s);
        ASSERT_GT(level, 0) << "the built levels offer no place for this fixture";
        std::string file = dir_ + "/broken.lvl";
        ASSERT_TRUE(write_set(file, *s));
        ProgramRun r = run_checker(file);
        EXPECT_EQ(r.exit_code, 1) << r.output;
        std::string want = "level " + std::to_string(level) + ": " + c.rule;
        if (std::string(c.rule).find("level ") == 0) want = c.rule;
        EXPECT_NE(r.output.find(want), std::string::npos) << "wanted \"" << want << "\" in:\n" << r.output;
        // The fixture breaks that one rule and nothing else.
        size_t fails = 0;
        for (size_t at = r.output.find("FAIL"); at != std::string::npos; at = r.output.find("FAIL", at + 1)) ++fails;
        EXPECT_EQ(fails, 1u) << r.output;
    }
}

TEST_F(LevelCheck, WrongUseAndMissingFileAreReported) {
    ProgramRun missing = run_checker(dir_ + "/absent.lvl");
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.output.find("absent.lvl"), std::string::npos) << missing.output;
    // Without a file argument the exit code is 2, apart from the 1 for a file that is missing or
    // fails.
    ProgramRun usage = run_program({checker});
    EXPECT_EQ(usage.exit_code, 2) << usage.output;
    EXPECT_NE(usage.output.find("usage"), std::string::npos);
}

}  // namespace
