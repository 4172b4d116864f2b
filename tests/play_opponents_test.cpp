// Opponent movement on fixture mazes: the random choice with its turn-back
// rejects, the chase, walking, remainders at speed 1.5, and the boxed-in case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/support/play_fixture.h"

using namespace play_fixture;

namespace {

// The program links with --wrap=random_r: every number the game's generator
// draws (app/random.cpp) comes here, and is a scripted draw while a script is
// set, else the C library's. The tests' own std::rand() is left alone.
std::vector<int> scripted_draws;
size_t next_draw = 0;
bool scripting = false;

void script_draws(const std::vector<int> &draws) {
    scripted_draws = draws;
    next_draw = 0;
    scripting = true;
}
size_t draws_taken() { return next_draw; }
void stop_script() { scripting = false; }

}  // namespace

extern "C" int __real_random_r(random_data *state, int32_t *result);
extern "C" int __wrap_random_r(random_data *state, int32_t *result) {
    if (!scripting) return __real_random_r(state, result);
    if (next_draw < scripted_draws.size()) {
        *result = scripted_draws[next_draw++];
        return 0;
    }
    ADD_FAILURE() << "more than the " << scripted_draws.size() << " scripted draws";
    scripting = false;
    *result = 0;
    return 0;
}

namespace {

// Kind numbers by their chase value in the hard set (the tables' start).
const int never_chases = 1;  // chase 1
const int chases_9 = 8;      // chase 9

struct OpponentTest : ::testing::Test {
    void SetUp() override {
        scale = 1;
        reset_game_state();
        for (int k = 0; k < 10; k++) {
            kind_speed[k] = skill_sets[2].speed[k];
            kind_chase[k] = skill_sets[2].chase[k];
        }
    }
    void TearDown() override { stop_script(); }
    void use(const std::vector<std::string> &maze) {
        load_maze(maze);
        place_figures();
    }
};

// A dead end: slot 0 at (8, 8) with only the tile to its left open.
const std::vector<std::string> dead_end = {
    "###############", "###############", "###############", "###############", "###############",
    "###############", "###############", "#P.....0#######", "###############", "###############",
    "###############", "###############", "###############", "###############", "###############",
};

// A junction at (8, 8) open on all four sides.
const std::vector<std::string> junction = {
    "###############", "###############", "###############", "###############", "###############",
    "###############", "#######.#######", "#P.....0.......", "#######.#######", "###############",
    "###############", "###############", "###############", "###############", "###############",
};

// The draws of one choice, scripted: each number is what std::rand() gives,
// so its remainder by 4 picks left, right, up or down (by 10, the chase roll).
struct ScriptedChoice {
    const char *what;
    const std::vector<std::string> *maze;  // slot 0 stands on (8, 8)
    const char *heading;
    std::vector<int> draws;
    const char *choice;
    size_t draws_used;
    int frame;  // the animation frame after it: its group's first, or 99 as before when the heading stays
};

// Three candidates that turn back are rejected, the fourth is taken; a draw of
// a closed way is drawn again without counting as a reject.
TEST_F(OpponentTest, RandomChoiceTurnsBackOnlyAfterThreeRejects) {
    const ScriptedChoice cases[] = {
        {"junction: the first open way not back", &junction, "up", {0}, "left", 1, 16},
        {"junction: a turn back rejected, then right", &junction, "up", {3, 1}, "right", 2, 0},
        {"junction: three turns back rejected, then up", &junction, "up", {3, 3, 3, 2}, "up", 4, 99},
        {"junction: the fourth turn back is taken", &junction, "up", {3, 3, 3, 3}, "down", 4, 32},
        {"junction: no heading rejects nothing", &junction, "none", {3}, "down", 1, 32},
        {"dead end: the way back after three rejects", &dead_end, "right", {0, 0, 0, 0}, "left", 4, 16},
        {"dead end: closed ways between the rejects are not counted", &dead_end, "right",
         {1, 0, 2, 0, 3, 0, 0}, "left", 7, 16},
        {"dead end: no heading takes the first left", &dead_end, "none", {1, 2, 3, 0}, "left", 4, 16},
    };
    set_kind(0, never_chases);
    for (const ScriptedChoice &c : cases) {
        use(*c.maze);
        opponents[0].dir = c.heading;
        opponents[0].anim_frame = 99;
        script_draws(c.draws);
        EXPECT_EQ(choose_direction(0, never_chases - 1), c.choice) << c.what;
        EXPECT_EQ(draws_taken(), c.draws_used) << c.what;
        EXPECT_EQ(opponents[0].anim_frame, c.frame) << c.what;
    }
}

// Opponent slot 0 three tiles below the player, the tile above it open and
// a wall on the next one up.
const std::vector<std::string> column_below = {
    "###############", "###############", "###############", "###############", "#######P#######",
    "#######.#######", "#######.#######", "#######0#######", "#######.#######", "###############",
    "###############", "###############", "###############", "###############", "###############",
};

TEST_F(OpponentTest, ChaseTakesTheOpenFirstTileTowardsThePlayer) {
    set_kind(0, chases_9);
    // The roll (remainder by 10) chases below 9; a chase may turn straight back.
    const ScriptedChoice cases[] = {
        {"roll 0 chases", &column_below, "down", {0}, "up", 1, 48},
        {"roll 8 chases", &column_below, "down", {18}, "up", 1, 48},
        {"roll 9 draws a way: up is the way back", &column_below, "down", {9, 2, 3}, "down", 3, 99},
    };
    for (const ScriptedChoice &c : cases) {
        use(column_below);
        play_map.tile[8][6] = 1;  // the wall between does not matter
        opponents[0].dir = c.heading;
        opponents[0].anim_frame = 99;
        script_draws(c.draws);
        EXPECT_EQ(choose_direction(0, chases_9 - 1), c.choice) << c.what;
        EXPECT_EQ(draws_taken(), c.draws_used) << c.what;
        EXPECT_EQ(opponents[0].anim_frame, c.frame) << c.what;
    }
}

TEST_F(OpponentTest, ChaseCasesByPosition) {
    struct Case {
        const char *what;
        int px, py;            // the player's tile; the opponent stands on (8, 8)
        const char *closed;    // a neighbour of (8, 8) walled up, or nullptr
        const char *expected;  // the chase's choice, or nullptr when it gives none
    };
    const Case cases[] = {
        {"player above", 8, 2, nullptr, "up"},
        {"player below", 8, 14, nullptr, "down"},
        {"player right", 13, 8, nullptr, "right"},
        {"player left", 3, 8, nullptr, "left"},
        {"player above, first tile a wall", 8, 2, "up", nullptr},
        {"player left, first tile a wall", 3, 8, "left", nullptr},
        {"player on a diagonal", 12, 12, nullptr, nullptr},
    };
    std::vector<std::string> open(15, "#.............#");
    open[0] = open[14] = "###############";
    for (const Case &c : cases) {
        use(open);
        if (c.closed) {
            const std::string d = c.closed;
            if (d == "up") play_map.tile[8][7] = 1;
            if (d == "left") play_map.tile[7][8] = 1;
        }
        opponents[0].tile_x = 8;
        opponents[0].tile_y = 8;
        opponents[0].dir = "none";
        player.tile_x = c.px;
        player.tile_y = c.py;
        set_kind(0, chases_9);
        for (unsigned seed = 1; seed <= 30; seed++) {
            const std::vector<int> v = draws_after_seed(seed, 2);
            if (v[0] % 10 >= 9) continue;  // the roll fails for this seed
            opponents[0].dir = "none";
            seed_random(seed);
            const std::string choice = choose_direction(0, chases_9 - 1);
            const int next_value = random_number();
            if (c.expected) {
                EXPECT_EQ(choice, c.expected) << c.what;
                EXPECT_EQ(next_value, v[1]) << c.what << ": only the roll was drawn";
            } else {
                EXPECT_NE(next_value, v[1]) << c.what << ": a direction was drawn after the roll";
                if (c.closed) {
                    EXPECT_NE(choice, c.closed) << c.what;
                }
            }
        }
    }
}

TEST_F(OpponentTest, ChaseValueOneNeverRollsOnAnySkill) {
    use(column_below);
    int kinds = 0;
    for (int skill = 0; skill < 3; skill++) {
        for (int k = 0; k < 10; k++) {
            kind_speed[k] = skill_sets[skill].speed[k];
            kind_chase[k] = skill_sets[skill].chase[k];
        }
        for (int k = 0; k < 10; k++) {
            if (kind_chase[k] > 1) continue;
            kinds++;
            set_kind(0, k + 1);
            place_figures();
            opponents[0].dir = "up";  // at (8, 8): up and down open, down turns back
            // Four downs: with no roll drawn first, the fourth is taken.
            script_draws({3, 3, 3, 3});
            EXPECT_EQ(choose_direction(0, k), "down") << "skill " << skill << " kind " << k + 1;
            EXPECT_EQ(draws_taken(), 4u) << "skill " << skill << " kind " << k + 1;
        }
    }
    EXPECT_GT(kinds, 0);
}

TEST_F(OpponentTest, OppositeDirections) {
    EXPECT_EQ(opposite("down"), "up");
    EXPECT_EQ(opposite("up"), "down");
    EXPECT_EQ(opposite("left"), "right");
    EXPECT_EQ(opposite("right"), "left");
}

// A straight corridor on row 8 from x 2 to x 14.
const std::vector<std::string> corridor = {
    "###############", "###############", "###############", "###############", "###############",
    "###############", "###############", "#P0...........#", "###############", "###############",
    "###############", "###############", "###############", "###############", "###############",
};

TEST_F(OpponentTest, StraightCorridorDrawsNothingUntilTheWall) {
    use(corridor);
    set_kind(0, 10);  // speed 1.5, chase 7
    opponents[0].dir = "right";
    int frames = 0;
    // From x 3 to x 14 is 11 tiles of 16 pixels at 1.5 a frame.
    while (opponents[0].tile_x < 14 && frames < 1000) {
        move_opponents();
        frames++;
        if (opponents[0].tile_x < 14) {
            EXPECT_EQ(opponents[0].dir, "right");
        }
    }
    // Arriving at the wall makes the choice that draws; before it nothing did.
    EXPECT_EQ(opponents[0].dir, "left");
    EXPECT_EQ(opponents[0].offset_x, 0.0f);
    // 11 tiles need 176 pixels; 118 frames of 1.5 give 177.
    EXPECT_EQ(frames, 118);
}

TEST_F(OpponentTest, CorridorWalkWithoutDrawsLeavesTheGeneratorUntouched) {
    use(corridor);
    set_kind(0, 10);
    opponents[0].dir = "right";
    const std::vector<int> fresh = draws_after_seed(11, 1);
    seed_random(11);
    for (int i = 0; i < 100; i++) move_opponents();  // 150 pixels: still short of x 14
    EXPECT_EQ(opponents[0].tile_x, 12);
    EXPECT_EQ(random_number(), fresh[0]);
}

TEST_F(OpponentTest, SpeedOneAndAHalfLeavesARemainderAndSnapsAtATurn) {
    // Slot 0 at (3, 8) walking right; (4, 8) is a junction with a way up.
    std::vector<std::string> maze = corridor;
    maze[6][3] = '.';
    use(maze);
    set_kind(0, 10);
    opponents[0].dir = "right";
    std::vector<float> offsets;
    for (int f = 0; f < 10; f++) {
        move_opponents();
        offsets.push_back(opponents[0].offset_x);
    }
    for (int f = 0; f < 10; f++) EXPECT_FLOAT_EQ(offsets[f], 1.5f * (f + 1));
    EXPECT_EQ(opponents[0].tile_x, 3);
    bool saw_straight = false, saw_turn = false;
    for (unsigned seed = 1; seed <= 30; seed++) {
        opponents[0].tile_x = 3;
        opponents[0].offset_x = 15.0f;
        opponents[0].dir = "right";
        seed_random(seed);
        move_opponents();
        EXPECT_EQ(opponents[0].tile_x, 4);
        if (opponents[0].dir == "right") {
            EXPECT_FLOAT_EQ(opponents[0].offset_x, 0.5f) << "seed " << seed;
            saw_straight = true;
        } else {
            EXPECT_FLOAT_EQ(opponents[0].offset_x, 0.0f) << "seed " << seed;
            saw_turn = true;
        }
    }
    EXPECT_TRUE(saw_straight);
    EXPECT_TRUE(saw_turn);
}

TEST_F(OpponentTest, WalkingInEveryDirectionWithItsAnimationGroup) {
    struct Case {
        const char *dir;
        int dx, dy;
        int lo, hi;
    };
    const Case cases[] = {{"right", 1, 0, 0, 16}, {"left", -1, 0, 16, 32}, {"down", 0, 1, 32, 48}, {"up", 0, -1, 48, 64}};
    std::vector<std::string> open(15, "#.............#");
    open[0] = open[14] = "###############";
    for (int s : {1, 2}) {
        for (const Case &c : cases) {
            use(open);
            scale = s;
            levels.points[0][2][0] = 8;
            levels.points[0][2][1] = 8;
            place_figures();
            set_kind(0, 9);  // speed 1.5 on hard
            opponents[0].dir = c.dir;
            opponents[0].anim_frame = c.lo;
            for (int f = 0; f < 5; f++) move_opponents();
            const float moved = c.dx ? opponents[0].offset_x : opponents[0].offset_y;
            EXPECT_FLOAT_EQ(moved, 7.5f * s * (c.dx + c.dy)) << c.dir;
            EXPECT_EQ(opponents[0].anim_frame, c.lo + 5) << c.dir;
            opponents[0].anim_frame = c.hi - 1;
            move_opponents();
            EXPECT_EQ(opponents[0].anim_frame, c.lo) << c.dir << " wraps";
        }
    }
}

TEST_F(OpponentTest, EmptySlotsNeitherMoveNorTouch) {
    use(junction);
    for (int kind : {0, -1, -7}) {
        set_kind(0, kind);
        place_figures();
        opponents[0].dir = "right";
        player.tile_x = 8;
        player.tile_y = 8;
        const int lives_before = lives;
        move_opponents();
        check_collisions();
        EXPECT_EQ(opponents[0].offset_x, 0.0f) << kind;
        EXPECT_EQ(lives, lives_before) << kind;
        EXPECT_EQ(player.blink, 0) << kind;
    }
}

TEST_F(OpponentTest, BoxedInOpponentStandsStillWithItsHeading) {
    std::vector<std::string> maze(15, "###############");
    maze[7] = "#P####0########";
    use(maze);
    set_kind(0, chases_9);
    for (const char *heading : {"none", "left"}) {
        place_figures();
        opponents[0].dir = heading;
        opponents[0].anim_frame = 21;
        seed_random(3);
        const std::string choice = choose_direction(0, chases_9 - 1);
        EXPECT_EQ(choice, heading);
        EXPECT_EQ(opponents[0].anim_frame, 21);
    }
    // Frame after frame it keeps standing on its tile, also with a heading
    // (and an offset towards it) that a save gave it.
    for (const char *heading : {"none", "left", "down"}) {
        place_figures();
        opponents[0].dir = heading;
        opponents[0].offset_x = -3.0f;
        for (int f = 0; f < 50; f++) move_opponents();
        EXPECT_EQ(opponents[0].dir, heading);
        EXPECT_EQ(opponents[0].tile_x, 7);
        EXPECT_EQ(opponents[0].tile_y, 8);
        EXPECT_EQ(opponents[0].offset_x, std::string(heading) == "left" ? 0.0f : -3.0f) << heading;
        EXPECT_EQ(opponents[0].offset_y, 0.0f);
    }
}

TEST_F(OpponentTest, FirstFrameOfPlayChoosesThenWalks) {
    use(corridor);
    set_kind(0, 1);  // speed 0.5
    move_opponents();
    const std::string first = opponents[0].dir;
    EXPECT_TRUE(first == "right" || first == "left") << first;  // the two open ways
    EXPECT_EQ(opponents[0].offset_x, 0.0f);
    move_opponents();
    EXPECT_FLOAT_EQ(opponents[0].offset_x, first == "right" ? 0.5f : -0.5f);
}

}  // namespace
