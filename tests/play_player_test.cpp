// The player's figure on small fixture mazes: the step test, the direction
// input with its priorities, stepping, eating with the chain rule, pop-ups
// and blinking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/play_fixture.h"

using namespace play_fixture;

namespace {

// A cross of corridors around the player at (8, 8) with fruits to the right.
const std::vector<std::string> cross = {
    "###############",
    "###############",
    "###############",
    "###############",
    "###############",
    "###############",
    "#######.#######",
    "#######Paaafga#",
    "#######.#######",
    "###############",
    "###############",
    "###############",
    "###############",
    "###############",
    "###############",
};

// Several tests call SetUp() again inside their loops to start a case from the fresh maze. That
// also puts the scale back to 1, so a test at another scale sets it after the call.
struct PlayerTest : ::testing::Test {
    void SetUp() override {
        scale = 1;
        reset_game_state();
        load_maze(cross);
        place_figures();
    }
    // Eating a fruit leaves a pop-up in the global list, and a test may end before it has faded.
    void TearDown() override { free_score_popups(); }

    // Runs the stepping until the figure stands again; returns the frames used.
    int finish_step() {
        // The cap of 100 frames ends the loop if a step never completes. A figure that already
        // stands gives 0.
        int frames = 0;
        while (player.move_dir != "none" && frames < 100) {
            player_step();
            frames++;
        }
        return frames;
    }
};

TEST_F(PlayerTest, StepTestCodesAndBorder) {
    struct Case {
        int code;
        bool open;
    };
    // Codes 1 to 16 block, sampled at both ends; 0, 17 and above, and negative codes are open. The
    // code goes on (9, 8), the tile to the right of the one asked about.
    const Case cases[] = {{0, true},    {1, false},  {7, false},  {15, false}, {16, false}, {17, true},
                          {99, true},   {100, true}, {115, true}, {116, true}, {-1, true},  {-50, true}};
    for (const Case &c : cases) {
        play_map.tile[9][8] = c.code;
        EXPECT_EQ(is_open(8, 8, "right"), c.open) << "code " << c.code;
    }
    // Whatever the border cells hold, they are never entered.
    for (int x = 0; x < 17; x++)
        for (int y = 0; y < 17; y++)
            if (x == 0 || y == 0 || x == 16 || y == 16) play_map.tile[x][y] = 0;
    // The outermost tiles of the field are opened too. Without this, a wall there could explain a
    // refusal and the border rule would go untested; it also makes (1, 5) and (14, 5)'s right
    // neighbour enterable for the two true cases.
    for (int i = 1; i <= 15; i++) {
        play_map.tile[i][1] = play_map.tile[i][15] = play_map.tile[1][i] = play_map.tile[15][i] = 0;
    }
    EXPECT_FALSE(is_open(1, 5, "left"));
    EXPECT_FALSE(is_open(15, 5, "right"));
    EXPECT_FALSE(is_open(5, 1, "up"));
    EXPECT_FALSE(is_open(5, 15, "down"));
    EXPECT_TRUE(is_open(2, 5, "left"));
    EXPECT_TRUE(is_open(14, 5, "right"));
    // Any other direction text tests the tile itself.
    play_map.tile[8][8] = 3;
    EXPECT_FALSE(is_open(8, 8, "none"));
    play_map.tile[8][8] = 0;
    EXPECT_TRUE(is_open(8, 8, "none"));
}

TEST_F(PlayerTest, KeysAndStylusZonesByPriority) {
    struct Case {
        const char *what;
        std::vector<int> keys;
        int cx, cy;  // design pixels; multiplied by the scale
        const char *expected;
    };
    // The zones are strips beside the middle square, with strict bounds: x 81 and y 161 count as
    // bottom, x 80 or y 160 do not. The order tested is down, up, right, left, with a direction's
    // key and zone ranking alike, so a down tap beats the up key but a right tap loses to it.
    const Case cases[] = {
        {"nothing", {}, 0, 0, "none"},
        {"down beats up", {key_up, key_down}, 0, 0, "down"},
        {"up beats right", {key_right, key_up}, 0, 0, "up"},
        {"right beats left", {key_left, key_right}, 0, 0, "right"},
        {"left alone", {key_left}, 0, 0, "none"},  // a wall to the left
        {"bottom zone", {}, 120, 200, "down"},
        {"top zone", {}, 120, 40, "up"},
        {"right zone", {}, 200, 120, "right"},
        {"centre square does nothing", {}, 120, 120, "none"},
        {"corner square does nothing", {}, 200, 200, "none"},
        {"x exactly 80 is in no zone", {}, 80, 200, "none"},
        {"y exactly 160 is in no zone", {}, 120, 160, "none"},
        {"just inside the bottom zone", {}, 81, 161, "down"},
        {"below the field", {}, 120, 250, "none"},
        {"the down zone beats the up key", {key_up}, 120, 200, "down"},
        {"the up key beats the right zone", {key_up}, 200, 120, "up"},
    };
    for (int s : {1, 2}) {
        scale = s;
        for (const Case &c : cases) {
            // Each case needs the input cleared: the down key left over from "down beats up" would
            // also win the case after it.
            SetUp();
            scale = s;
            for (int k : c.keys) input.keys[k] = 1;
            input.click_x = c.cx * s;
            input.click_y = c.cy * s;
            player_input();
            EXPECT_EQ(player.move_dir, c.expected) << c.what << " at scale " << s;
        }
    }
}

TEST_F(PlayerTest, KeysCountNothingDuringHoldOff) {
    input.keys[key_right] = 1;
    // The key stays held throughout, so the hold-off count alone decides between the two results.
    input.hold_off = 5;
    player_input();
    EXPECT_EQ(player.move_dir, "none");
    input.hold_off = 0;
    player_input();
    EXPECT_EQ(player.move_dir, "right");
}

// The tile to the left of the start is a wall, so the held key never sets a move direction and the
// frame, offset and step count keep their values.
TEST_F(PlayerTest, HoldingIntoAWallNeitherMovesNorAnimates) {
    input.keys[key_left] = 1;
    player.anim_frame = 5;
    for (int i = 0; i < 20; i++) {
        player_input();
        player_step();
    }
    EXPECT_EQ(player.move_dir, "none");
    EXPECT_EQ(player.tile_x, 8);
    EXPECT_EQ(player.offset_x, 0);
    EXPECT_EQ(player.anim_frame, 5);
    EXPECT_EQ(level_steps, 0);
}

TEST_F(PlayerTest, AStepTakesEightFramesAtEveryScale) {
    struct Case {
        const char *dir;
        int dx, dy;
        int group_start;
    };
    // Left is missing because the cross has a wall there.
    const Case cases[] = {{"right", 1, 0, 0}, {"up", 0, -1, 48}, {"down", 0, 1, 32}};
    for (int s : {1, 2}) {
        for (const Case &c : cases) {
            SetUp();
            scale = s;
            player.move_dir = c.dir;
            std::vector<int> offsets;
            for (int f = 0; f < 7; f++) {
                player_step();
                offsets.push_back(c.dx ? player.offset_x : player.offset_y);
                EXPECT_EQ(player.move_dir, c.dir);
            }
            // A frame moves 2 pixels times the scale, negative for up: after the third frame up at
            // scale 2 the offset is 3 * 2 * 2 * -1 = -12.
            for (int f = 0; f < 7; f++) EXPECT_EQ(offsets[f], (f + 1) * 2 * s * (c.dx + c.dy)) << c.dir;
            // The eighth frame would reach the full 16 pixels times the scale. It becomes a change
            // of tile with the offset back at 0, and the step is counted.
            player_step();
            EXPECT_EQ(player.move_dir, "none") << c.dir;
            EXPECT_EQ(player.tile_x, 8 + c.dx);
            EXPECT_EQ(player.tile_y, 8 + c.dy);
            EXPECT_EQ(player.offset_x, 0);
            EXPECT_EQ(player.offset_y, 0);
            EXPECT_EQ(level_steps, 1);
            EXPECT_EQ(player.anim_dir, c.dir);
            // The group starts on the first frame and counts on from there.
            EXPECT_EQ(player.anim_frame, c.group_start + 7);
        }
    }
}

TEST_F(PlayerTest, AnimationWrapsWithinItsGroup) {
    player.anim_dir = "right";
    // 15 is the last frame of the group for right, 0 to 15, so the next one is 0 and not 16.
    player.anim_frame = 15;
    player.move_dir = "right";
    player_step();
    EXPECT_EQ(player.anim_frame, 0);
    // Turning switches to the new group's start.
    player.move_dir = "up";
    // The step to the right has left an offset of 2; clearing it lets the figure turn from the
    // middle of its tile.
    player.offset_x = 0;
    player_step();
    EXPECT_EQ(player.anim_dir, "up");
    EXPECT_EQ(player.anim_frame, 48);
}

// A fruit is worth its code minus 99, plus one for each fruit of the same code eaten directly
// before it. The codes 100, 100, 100 give 1, 2, 3; 105, 105 give 6, 7; the last 100 starts a new
// run at 1.
TEST_F(PlayerTest, ChainScoring) {
    struct Case {
        const char *what;
        std::vector<int> codes;
        std::vector<int> points;
    };
    const Case cases[] = {
        {"the rule's example", {100, 100, 100, 105, 105, 100}, {1, 2, 3, 6, 7, 1}},
        {"a run of one kind", {103, 103, 103}, {4, 5, 6}},
        {"highest kind, then another", {115, 115, 114}, {16, 17, 15}},
    };
    for (const Case &c : cases) {
        SetUp();
        // Removes the maze's own fruits, so that a case shorter than six leaves nothing else on
        // the row.
        for (int x = 9; x <= 14; x++) play_map.tile[x][8] = 0;
        for (size_t i = 0; i < c.codes.size(); i++) play_map.tile[9 + i][8] = c.codes[i];
        // Counted after the tiles are written, since the test changes the map behind the game's
        // back and the final check relies on this number.
        fruits_left = count_fruits();
        const int start_fruits = fruits_left;
        int total = 0;
        for (size_t i = 0; i < c.codes.size(); i++) {
            const int before = score;
            player.move_dir = "right";
            // The figure stays where the last step ended, so step i arrives on x 9 + i.
            EXPECT_EQ(finish_step(), 8);
            EXPECT_EQ(score - before, c.points[i]) << c.what << " fruit " << i;
            EXPECT_EQ(play_map.tile[9 + i][8], 0) << c.what;
            // ASSERT leaves the test here, before the next line would read through a null pointer.
            // The newest pop-up is at the head of the list.
            ASSERT_NE(score_popups, nullptr);
            EXPECT_EQ(score_popups->value, c.points[i]);
            total += c.points[i];
        }
        EXPECT_EQ(score, total) << c.what;
        EXPECT_EQ(fruits_left, start_fruits - static_cast<int>(c.codes.size()));
        EXPECT_EQ(level_steps, static_cast<int>(c.codes.size()));
    }
}

TEST_F(PlayerTest, NonFruitCodesScoreNothing) {
    // 99 and 116 lie just outside the fruit codes 100 to 115. All five codes are open to walk on,
    // so the step completes and is counted.
    for (int code : {99, 116, 17, -1, 0}) {
        SetUp();
        play_map.tile[9][8] = code;
        player.move_dir = "right";
        finish_step();
        EXPECT_EQ(score, 0) << code;
        EXPECT_EQ(level_steps, 1) << code;
        EXPECT_EQ(play_map.tile[9][8], code) << "the tile keeps code " << code;
        EXPECT_EQ(score_popups, nullptr);
    }
}

// Eating belongs to the arrival on a tile: standing on a fruit, with no key held, leaves it there.
TEST_F(PlayerTest, FruitOnTheStartTileWaitsForAnArrival) {
    play_map.tile[8][8] = 104;
    fruits_left = count_fruits();
    const int before = fruits_left;
    player_input();
    player_step();
    EXPECT_EQ(play_map.tile[8][8], 104);
    EXPECT_EQ(fruits_left, before);
    // Out and back in eats it.
    player.move_dir = "down";
    finish_step();
    player.move_dir = "up";
    finish_step();
    EXPECT_EQ(play_map.tile[8][8], 0);
    // 104 - 99 = 5. The tile below is empty, so the walk out adds nothing.
    EXPECT_EQ(score, 5);
    EXPECT_EQ(fruits_left, before - 1);
}

TEST_F(PlayerTest, PopupPlacementDriftAndLifetime) {
    for (int s : {1, 2}) {
        SetUp();
        scale = s;
        player.move_dir = "right";
        finish_step();
        ASSERT_NE(score_popups, nullptr);
        // The pop-up sits on the tile arrived at, (9, 8), shifted by 4 and 2 pixels: x 132 and y
        // 114 at scale 1, twice that at scale 2.
        EXPECT_FLOAT_EQ(score_popups->x, ((9 - 1) * 16 + 4) * s);
        EXPECT_FLOAT_EQ(score_popups->y, ((8 - 1) * 16 + 2) * s);
        EXPECT_EQ(score_popups->alpha, 150);
        int drawn = 0;
        while (score_popups && drawn < 100) {
            // Copied before the call, because drawing may free the pop-up; the list is checked
            // again afterwards for the same reason.
            const float x = score_popups->x;
            const int alpha = score_popups->alpha;
            draw_score_popups();
            drawn++;
            if (score_popups) {
                EXPECT_FLOAT_EQ(score_popups->x, x + 0.5f * s);
                EXPECT_EQ(score_popups->alpha, alpha - 4);
            }
        }
        // Alpha 150, 146, ..., 6: drawn 37 times.
        EXPECT_EQ(drawn, 37) << "scale " << s;
    }
}

TEST_F(PlayerTest, PopupsAreFreedOldestFirstIndependently) {
    player.move_dir = "right";
    finish_step();
    // Ages the first pop-up to alpha 110 before the second appears, so the two run out at
    // different times.
    for (int i = 0; i < 10; i++) draw_score_popups();
    player.move_dir = "right";
    finish_step();
    int n = 0;
    for (ScorePopup *p = score_popups; p; p = p->next) n++;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(score_popups->alpha, 150);  // newest first
    // The first pop-up now has its 37 draws and is gone; the second has had 27 and stands at 150 -
    // 108 = 42.
    for (int i = 0; i < 27; i++) draw_score_popups();
    n = 0;
    for (ScorePopup *p = score_popups; p; p = p->next) n++;
    EXPECT_EQ(n, 1);
    EXPECT_EQ(score_popups->alpha, 150 - 27 * 4);
}

// The countdown happens in draw_player() itself, once a call, and pauses while the quit dialog is
// open.
TEST_F(PlayerTest, BlinkCountsDownExceptInTheQuitDialog) {
    player.blink = 10;
    draw_player();
    EXPECT_EQ(player.blink, 9);
    quit_dialog_open = true;
    draw_player();
    EXPECT_EQ(player.blink, 9);
    quit_dialog_open = false;
    // 20 calls are more than the 9 left, which shows that the count stops at 0 and does not go
    // negative.
    for (int i = 0; i < 20; i++) draw_player();
    EXPECT_EQ(player.blink, 0);
}

}  // namespace
