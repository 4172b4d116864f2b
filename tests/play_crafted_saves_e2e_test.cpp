// Crafted continue saves on a crafted level file, continued in the real game
// and dumped after every frame: a touch that ends the game in the frame its
// level would end, the save written when a start level is unlocked, and
// opponents that a save heads into walls.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/game_runner.h"
#include "tests/support/script_text.h"

namespace {

// A save holds the figures' positions in pixels of scale 2 at any scale.
const int u = 2;

// Every level: an open field inside a border of walls, with a cage around
// (12, 12), a wall at (10, 5), a wall in row 15 that tells the levels apart
// (column 1 + level mod 15) and fruits at (8, 8) and (3, 12). The player starts
// at (3, 8), the exit is at (6, 2); kind-1 opponents start at (7, 2), in the
// cage and at (9, 5).
struct Levels {
    int grid[100][16][16];
    int points[100][17][3];
    Levels() {
        for (int l = 0; l < 100; ++l) {
            for (int x = 0; x < 16; ++x)
                for (int y = 0; y < 16; ++y) grid[l][x][y] = (x == 0 || y == 0) ? 1 : 0;
            for (auto c : {std::make_pair(11, 12), {13, 12}, {12, 11}, {12, 13}, {10, 5}, {1 + l % 15, 15}})
                grid[l][c.first][c.second] = 1;
            grid[l][8][8] = 100;
            grid[l][3][12] = 101;
            const int rows[5][3] = {{3, 8, 0}, {6, 2, 0}, {7, 2, 1}, {12, 12, 1}, {9, 5, 1}};
            for (int r = 0; r < 17; ++r)
                for (int c = 0; c < 3; ++c) points[l][r][c] = r < 5 ? rows[r][c] : 0;
        }
    }
    std::string text() const {
        std::string out = "levels\n";
        for (int l = 0; l < 100; ++l) {
            out += "L" + std::to_string(l + 1) + "\n";
            for (auto &p : points[l])
                out += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
            for (int x = 0; x < 16; ++x) {
                for (int y = 0; y < 16; ++y) out += std::to_string(grid[l][x][y]) + " ";
                out += "\n";
            }
        }
        return out;
    }
    // The level's map as play starts it, or with every fruit eaten.
    int tile(int level, int x, int y, bool eaten) const {
        if (x > 15 || y > 15) return 0;
        const int c = grid[level][x][y];
        return eaten && c >= 100 && c <= 115 ? 0 : c;
    }
    bool wall(int level, int x, int y) const {
        const int c = tile(level, x, y, false);
        return c >= 1 && c <= 16;
    }
};
const Levels levels;

struct Figure {
    int x, y;
    float dx = 0, dy = 0;  // pixel offsets
    const char *dir = "none";
};

// One continue save, written as the game writes it.
struct Save {
    int level = 0, rounds = 0, countdown = 0, fruits = 2, score = 0, lives = 9, unlocked = 0;
    int phase = 37;              // the opponents' appearance then lasts one frame
    int map_level = -1;          // the level whose map it holds (-1: `level`)
    bool eaten = false;          // the map's fruits eaten
    Figure player = {3, 8};
    Figure opponents[3] = {{7, 2}, {12, 12}, {9, 5}};
    float speed = 0.5f;          // kind 1's speed in the tables
    std::string text() const {
        char b[64];
        std::string t;
        for (int v : {level, rounds, 0, 0, phase, countdown, 0, 0, fruits, score, lives}) t += std::to_string(v) + " ";
        for (int x = 0; x < 18; ++x)
            for (int y = 0; y < 18; ++y)
                t += std::to_string(levels.tile(map_level < 0 ? level : map_level, x, y, eaten)) + " ";
        for (int i = 0; i < 14; ++i) {
            const Figure o = i < 3 ? opponents[i] : Figure{0, 0};
            std::snprintf(b, sizeof b, "%d %d %f %f 0 %s ", o.x, o.y, o.dx, o.dy, o.dir);
            t += b;
        }
        for (int k = 0; k < 10; ++k) {
            std::snprintf(b, sizeof b, "%f %d ", k < 8 ? speed : 1.0f, k == 3 ? 4 : 1);
            t += b;
        }
        std::snprintf(b, sizeof b, "0 4 %d %d %d %d 0 %s %s %d", player.x, player.y, static_cast<int>(player.dx),
                      static_cast<int>(player.dy), player.dir, player.dir, unlocked);
        return t + b;
    }
};

// Ends the start picture with a tap, answers "No" to sound, then "Continue"
// from the live main menu, and dumps the next `frames` frames.
std::string continue_and_dump(const TempGame &game, int frames) {
    std::string t = script_to_menu() + press_key(40) + "key down 13\nwait 1\n";
    for (int f = 0; f < frames; ++f) t += "dump " + game.path("f" + std::to_string(f)) + "\nwait 1\n";
    return t + "key up 13\nquit\n";
}

int first_frame(const std::vector<Dump> &d, const std::function<bool(const Dump &)> &test) {
    for (size_t f = 0; f < d.size(); ++f)
        if (test(d[f])) return static_cast<int>(f);
    return -1;
}

bool in_play(const Dump &d) { return d.at("StateName") == "gra" && d.at("substate").empty(); }
bool statistics(const Dump &d) { return d.at("substate").rfind("przejscie level stat", 0) == 0; }

struct Case {
    const char *what;
    Save save;
    std::function<void(const std::vector<Dump> &, const std::string &cont)> check;
};

// The frame a touch ends the game in, and what must hold from then on: the
// level's end has not run, and the game-over screen fades in as usual.
void expect_plain_game_over(const std::vector<Dump> &d, const Save &save, const std::string &cont) {
    const int over = first_frame(d, [](const Dump &x) { return x.at("StateName") != "gra"; });
    ASSERT_GT(over, 0);
    EXPECT_TRUE(in_play(d[over - 1]));
    EXPECT_EQ(d[over].at("StateName"), "gameover");
    EXPECT_EQ(d[over].at("substate"), "przejscie_1") << "the game-over fade runs";
    EXPECT_EQ(first_frame(d, [](const Dump &x) { return x.at("StateName") == "gameover" && x.at("substate").empty(); }),
              over + 26) << "it runs its 25 steps, then waits";
    // No exit bonus, next level or unlock; of the looping effects only the
    // game over's plays (not the statistics' 4, nor the final screen's 7).
    auto summary = [](const Dump &x) {
        return x.at("StateName") + " level " + x.at("level_index") + " score " + x.at("score") + " unlocked " +
               x.at("unlocked_levels") + " loops " + x.at("sound.4.playing") + x.at("sound.6.playing") +
               x.at("sound.7.playing");
    };
    const std::string expected = "gameover level " + std::to_string(save.level) + " score " +
                                 std::to_string(save.score) + " unlocked " + std::to_string(save.unlocked) +
                                 " loops 010";
    for (size_t f = over; f < d.size(); ++f) {
        if (summary(d[f]) == expected) continue;
        ADD_FAILURE() << "frame " << f << " (the game ended in " << over << "): " << summary(d[f]) << ", not "
                      << expected;
        break;
    }
    EXPECT_EQ(cont, save.text()) << "the save is left as it was";
}

TEST(CraftedSavesE2E, EachSaveContinuesAsTheRulesSay) {
    Save exit_reached;  // the player steps onto the exit as the opponent reaches it
    exit_reached.level = 9;
    exit_reached.lives = 0;
    exit_reached.countdown = 200;
    exit_reached.fruits = 0;
    exit_reached.eaten = true;
    exit_reached.score = 500;
    exit_reached.player = {5, 2, 14.0f * u, 0, "right"};
    exit_reached.opponents[0] = {7, 2, -4.0f * u, 0, "left"};

    Save time_up = exit_reached;  // the countdown ends in the frame of the touch
    time_up.level = 19;
    time_up.unlocked = 1;
    time_up.countdown = 2;
    time_up.player = {3, 8};
    time_up.opponents[0] = {4, 8, -8.0f * u, 0, "left"};

    Save last_level = exit_reached;
    last_level.level = 59;
    last_level.unlocked = 5;

    Save unlocking;  // written at the end of level 10: level 11's number, level 10's map
    unlocking.level = 10;
    unlocking.map_level = 9;
    unlocking.eaten = true;
    unlocking.fruits = 0;
    unlocking.countdown = 180;
    unlocking.player = {6, 2};
    unlocking.score = 700;
    unlocking.lives = 4;
    unlocking.rounds = 2;
    unlocking.unlocked = 1;
    unlocking.speed = 1.5f;  // no table of the game: the save's own

    Save mid_countdown = unlocking;  // left through the quit dialog while level 11's exit is open
    mid_countdown.map_level = -1;
    mid_countdown.player = {3, 8};

    Save walls;  // a boxed-in opponent and one headed straight into a wall
    walls.level = 5;
    walls.opponents[1].dir = "right";
    walls.opponents[2].dir = "right";

    const Case cases[] = {
        {"a fatal touch in the frame the exit is reached", exit_reached,
         [&](const std::vector<Dump> &d, const std::string &cont) {
             const int over = first_frame(d, [](const Dump &x) { return x.at("StateName") != "gra"; });
             ASSERT_GT(over, 1);
             EXPECT_EQ(d[over - 1].at("player.tile_x"), "6") << "the figure stood on the exit";
             expect_plain_game_over(d, exit_reached, cont);
         }},
        {"a fatal touch in the frame the countdown runs out", time_up,
         [&](const std::vector<Dump> &d, const std::string &cont) {
             const int over = first_frame(d, [](const Dump &x) { return x.at("StateName") != "gra"; });
             ASSERT_GT(over, 0);
             EXPECT_EQ(dump_number(d[over - 1], "exit_countdown"), 2);
             expect_plain_game_over(d, time_up, cont);
         }},
        {"a fatal touch at the exit of the last level", last_level,
         [&](const std::vector<Dump> &d, const std::string &cont) { expect_plain_game_over(d, last_level, cont); }},
        {"the save of an unlocking level end starts the next level afresh", unlocking,
         [&](const std::vector<Dump> &d, const std::string &) {
             const Dump &c = d[0];
             EXPECT_EQ(c.at("StateName"), "gra");
             EXPECT_EQ(dump_number(c, "level_index"), 10);
             for (int x = 0; x < 16; ++x)
                 for (int y = 0; y < 16; ++y)
                     EXPECT_EQ(dump_number(c, "tile." + std::to_string(x) + "." + std::to_string(y)),
                               levels.tile(10, x, y, false)) << x << "," << y;
             EXPECT_EQ(dump_number(c, "fruits_left"), 2);
             EXPECT_EQ(dump_number(c, "exit_countdown"), 0);
             EXPECT_EQ(dump_number(c, "phase_count"), 0);
             EXPECT_EQ(c.at("player.tile_x") + "," + c.at("player.tile_y"), "3,8");
             EXPECT_EQ(c.at("opponent.1.tile_x") + "," + c.at("opponent.1.tile_y"), "12,12");
             EXPECT_EQ(dump_number(c, "score"), 700);
             EXPECT_EQ(dump_number(c, "lives"), 4);
             EXPECT_EQ(dump_number(c, "rounds_since_bonus"), 2);
             EXPECT_EQ(c.at("kind_speed.0"), "1.500000");
             EXPECT_EQ(dump_number(c, "unlocked_levels"), 1);
             ASSERT_GE(first_frame(d, in_play), 0);
             EXPECT_EQ(first_frame(d, statistics), -1) << "the new level is not credited unplayed";
             EXPECT_EQ(dump_number(d.back(), "level_index"), 10);
         }},
        {"a save made with the exit open on the same level resumes as it was", mid_countdown,
         [&](const std::vector<Dump> &d, const std::string &) {
             const int play = first_frame(d, in_play);
             ASSERT_GE(play, 0);
             EXPECT_EQ(dump_number(d[play - 1], "exit_countdown"), 180);
             EXPECT_EQ(dump_number(d[play + 10], "exit_countdown"), 170);
             EXPECT_EQ(dump_number(d[play], "tile.8.8"), 0) << "the fruits stay eaten";
             EXPECT_EQ(dump_number(d[play], "fruits_left"), 0);
         }},
        {"opponents headed into walls never enter them", walls,
         [&](const std::vector<Dump> &d, const std::string &) {
             const int play = first_frame(d, in_play);
             ASSERT_GE(play, 0);
             ASSERT_GT(d.size(), static_cast<size_t>(play + 60));
             for (size_t f = 0; f < d.size(); ++f) {
                 for (int i = 0; i < 3; ++i) {
                     const std::string p = "opponent." + std::to_string(i) + ".";
                     const int x = dump_number(d[f], p + "tile_x"), y = dump_number(d[f], p + "tile_y");
                     const float dx = std::stof(d[f].at(p + "offset_x")), dy = std::stof(d[f].at(p + "offset_y"));
                     const int nx = x + (dx > 0) - (dx < 0), ny = y + (dy > 0) - (dy < 0);
                     ASSERT_FALSE(levels.wall(5, x, y) || levels.wall(5, nx, ny))
                         << "frame " << f << ": opponent " << i << " at " << x << "," << y << " + " << dx << ","
                         << dy;
                 }
                 ASSERT_EQ(d[f].at("opponent.1.tile_x") + "," + d[f].at("opponent.1.tile_y") + " " +
                               d[f].at("opponent.1.offset_x") + " " + d[f].at("opponent.1.offset_y"),
                           "12,12 0.000000 0.000000") << "frame " << f << ": the caged one stands";
             }
             EXPECT_NE(d.back().at("opponent.2.tile_x") + "," + d.back().at("opponent.2.tile_y"), "9,5")
                 << "the one before the wall turned and walked on";
         }},
    };
    const int frames = 150;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempGame game;
        game.write_media("data.lvl", levels.text());
        game.write_media("cont.tll", c.save.text());
        TempGame::Result r = game.run({"--fast", "--seed", "5", "--script", game.script(continue_and_dump(game, frames))});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::vector<Dump> d;
        for (int f = 0; f < frames; ++f) d.push_back(read_dump(game.path("f" + std::to_string(f))));
        ASSERT_EQ(d[0].at("StateName"), "gra") << "Continue took the save: " << r.err;
        c.check(d, read_file(game.media("cont.tll")));
    }
}

// Saves holding the extremes of what the reader takes, each played for a
// while with the player walking right into the fruit at 8,8: they play with
// no undefined behaviour (the sanitized tree stops at the first), the score
// stops at INT_MAX. A save past those extremes is refused by the number of
// its value and kept aside, and "Continue" then does nothing.
TEST(CraftedSavesE2E, ExtremeValuesPlayCleanOrAreRefused) {
    // Token places: the first block, and the player's block after the map,
    // the 84 opponent values and the 20 of the kinds.
    const int player_at = 11 + 324 + 84 + 20;
    struct Case {
        const char *what;
        Save save;
        std::vector<std::pair<int, std::string>> edits;
        std::string refused;  // a part of the message, or empty when it plays
        std::function<void(const Dump &)> check;
    };
    Save plain;
    plain.fruits = 2;
    Save fast = plain;
    fast.speed = 16.0f;  // a tile a frame
    Save edge = plain;
    edge.opponents[0] = {7, 2, 31.0f, 0, "right"};  // the last place before the next tile, at 0.5 a frame
    const std::string int_max = std::to_string(INT_MAX), int_min = std::to_string(INT_MIN);
    const Case cases[] = {
        {"the score one below INT_MAX", plain, {{9, std::to_string(INT_MAX - 1)}}, "",
         [&](const Dump &d) { EXPECT_EQ(d.at("score"), int_max) << "the score stops at INT_MAX"; }},
        {"the score INT_MIN", plain, {{9, int_min}}, "",
         [&](const Dump &d) { EXPECT_GT(std::stoll(d.at("score")), static_cast<long long>(INT_MIN)); }},
        {"the counters at their largest", plain,
         {{1, "2"}, {3, "240"}, {6, "1000000000"}, {7, "1000000000"}, {10, "1000000"}, {5, "250"}}, "",
         [&](const Dump &d) { EXPECT_GT(dump_number(d, "level_frames"), 1000000000); }},
        {"the player's counters at their largest", plain,
         {{player_at + 0, "255"}, {player_at + 1, "16"}, {player_at + 6, "100"}}, "",
         [&](const Dump &d) { EXPECT_EQ(d.at("player.anim_div"), "16"); }},
        {"opponents a tile a frame", fast, {}, "",
         [&](const Dump &d) { EXPECT_EQ(d.at("kind_speed.0"), "16.000000"); }},
        {"an opponent at its tile's end", edge, {}, "", [&](const Dump &d) {
             EXPECT_NE(d.at("opponent.0.tile_x") + " " + d.at("opponent.0.offset_x"), "7 31.000000") << "it walked on";
         }},
        {"the player between tiles against its step", plain, {{player_at + 5, "-2"}, {player_at + 7, "up"}},
         "the player's offset_y (value 445 of 449) is -2", nullptr},
        {"the player's anim_div INT_MAX", plain, {{player_at + 1, int_max}},
         "the player's anim_div (value 441 of 449) is " + int_max, nullptr},
        {"an opponent 2e38 along its way", plain,
         {{11 + 324 + 2, "200000000000000000000000000000000000000.000000"}, {11 + 324 + 5, "right"}},
         "opponent 0's offset_x (value 338 of 449) is 2e+38", nullptr},
        {"lives INT_MAX", plain, {{10, int_max}}, "lives (value 11 of 449) is " + int_max, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempGame game;
        game.write_media("data.lvl", levels.text());
        std::vector<std::string> t = words(c.save.text());
        for (const auto &e : c.edits) t[e.first] = e.second;
        std::string text;
        for (size_t i = 0; i < t.size(); ++i) text += (i ? " " : "") + t[i];
        game.write_media("cont.tll", text);
        const std::string script = script_to_menu() + press_key(40) + press_key(13) + "key down 39\nwait 200\n" +
                                   dump_to(game, "d") + "key up 39\nquit\n";
        TempGame::Result r = game.run({"--fast", "--seed", "5", "--script", game.script(script)});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        const Dump d = read_dump(game.path("d"));
        if (c.refused.empty()) {
            EXPECT_EQ(r.err.find("Ignoring the saved game"), std::string::npos) << r.err;
            EXPECT_EQ(d.at("StateName"), "gra") << "continued";
            const int x = dump_number(d, "player.tile_x");
            EXPECT_TRUE(x >= 1 && x <= 15 && d.at("player.tile_y") == "8") << x;
            c.check(d);
        } else {
            EXPECT_NE(r.err.find("Ignoring the saved game " + game.media("cont.tll") + ": " + c.refused),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(read_file(game.media("cont.tll.bad")), text) << "kept aside";
            EXPECT_NE(d.at("StateName"), "gra") << "never played";
        }
    }
}

}  // namespace
