// The play handler on fixture levels: touches and lives, the exit and its
// countdown, the frozen frame of the quit dialog, the level picture, and a
// whole level driven frame by frame through all its phases.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/fade.h"
#include "gfx/video.h"
#include "res/assets.h"
#include "screens/intro.h"
#include "tests/support/play_fixture.h"
#include "tests/support/video_fixture.h"

using namespace play_fixture;

namespace {

// Row 8: the player at x 2, fruits at x 3 and 4, the exit at x 6. Slot 0 is
// shut in at (13, 13) so it never reaches the player; slot 1 walks row 2.
const std::vector<std::string> short_level = {
    "###############", "#1............#", "###############", "###############", "###############",
    "###############", "###############", "#Paa.E#########", "###############", "###############",
    "###############", "###############", "############0##", "###############", "###############",
};

struct RoundTest : ::testing::Test {
    void SetUp() override {
        open_test_video(240 * 2, 320 * 2);
        scale = 2;
        media_dir = ORCHARDIA_MEDIA;
        reset_game_state();
        load_maze(short_level);
        set_kind(0, 1);
        set_kind(1, 9);
        place_figures();
        fruits_left = count_fruits();
        start_exit_smoke(exit_smoke, 0, 0);  // as a level set-up does
        start_player_sparks(player_sparks, 0, 0);  // as the player's arrival does
        unlocked_levels = 5;  // no save is written at a level end
        rounds_since_bonus = 0;
        for (int k = 0; k < 10; k++) {
            kind_speed[k] = skill_sets[2].speed[k];
            kind_chase[k] = skill_sets[2].chase[k];
        }
    }
    void TearDown() override {
        free_score_popups();
        close_test_video();
    }
    // Puts slot i so that its drawing position is the player's plus (dx, dy).
    void place_opponent(int i, int dx, int dy) {
        opponents[i].tile_x = player.tile_x;
        opponents[i].tile_y = player.tile_y;
        opponents[i].offset_x = static_cast<float>(player.offset_x + dx);
        opponents[i].offset_y = static_cast<float>(player.offset_y + dy);
    }
};

TEST_F(RoundTest, BoxesTouchIncludingTheirEdges) {
    struct Case {
        int ax, ay, aw, ah, bx, by, bw, bh;
        bool touch;
    };
    const Case cases[] = {
        {0, 0, 12, 12, 12, 0, 12, 12, true},   // b's left edge on a's right edge
        {0, 0, 12, 12, 13, 0, 12, 12, false},  // one pixel apart
        {12, 0, 12, 12, 0, 0, 12, 12, true},   // b's right edge on a's left edge
        {13, 0, 12, 12, 0, 0, 12, 12, false},
        {0, 0, 12, 12, 0, 12, 12, 12, true},
        {0, 0, 12, 12, 0, 13, 12, 12, false},
        {0, 13, 12, 12, 0, 0, 12, 12, false},
        {5, 5, 2, 2, 0, 0, 20, 20, true},  // inside
        {0, 0, 12, 12, 12, 12, 12, 12, true},  // corners meet
        {0, 0, 12, 12, 12, 13, 12, 12, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(boxes_touch(c.ax, c.ay, c.aw, c.ah, c.bx, c.by, c.bw, c.bh), c.touch)
            << c.ax << "," << c.ay << " vs " << c.bx << "," << c.by;
}

TEST_F(RoundTest, TouchDistanceIsTwelvePixelsTimesScale) {
    struct Case {
        int dx, dy;          // design pixels, multiplied by the scale
        float extra_x;       // screen pixels added to the opponent's offset
        bool touch;
    };
    const Case cases[] = {
        {0, 0, 0, true},     {12, 0, 0, true},  {-12, 0, 0, true},  {0, 12, 0, true},   {12, -12, 0, true},
        {13, 0, 0, false},   {0, -13, 0, false}, {-13, 0, 0, false}, {13, 13, 0, false},
        // The opponent's position is truncated toward zero before the test.
        {12, 0, 0.9f, true}, {-12, 0, -0.5f, false},
    };
    for (int s : {1, 2}) {
        for (const Case &c : cases) {
            SetUp();
            scale = s;
            player.tile_x = 5;  // away from the fixture's own opponents
            player.tile_y = 5;
            place_opponent(0, 0, 0);
            opponents[0].offset_x = static_cast<float>(c.dx * s) + c.extra_x;
            opponents[0].offset_y = static_cast<float>(c.dy * s);
            opponents[1].tile_x = 14;
            opponents[1].tile_y = 14;
            check_collisions();
            EXPECT_EQ(lives, c.touch ? 2 : 3) << c.dx << "," << c.dy << "+" << c.extra_x << " scale " << s;
            EXPECT_EQ(player.blink, c.touch ? 100 : 0);
        }
    }
}

TEST_F(RoundTest, OneLifePerFrameAndProtectionWhileBlinking) {
    place_opponent(0, 3, 0);
    place_opponent(1, -3, 0);
    check_collisions();
    EXPECT_EQ(lives, 2) << "two opponents in one frame cost one life";
    EXPECT_EQ(player.blink, 100);
    for (int f = 0; f < 99; f++) {
        draw_player();
        check_collisions();
        EXPECT_EQ(lives, 2) << "protected at frame " << f;
    }
    draw_player();
    EXPECT_EQ(player.blink, 0);
    check_collisions();
    EXPECT_EQ(lives, 1) << "protection over after 100 frames";
}

TEST_F(RoundTest, LastLifeThenGameOverOnce) {
    lives = 1;
    place_opponent(0, 0, 0);
    check_collisions();
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(StateName, "gra") << "with one life left play goes on";
    player.blink = 0;
    place_opponent(1, 0, 5);
    check_collisions();
    EXPECT_EQ(StateName, "gameover");
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(player.blink, 0) << "game over sets no protection";
}

// A slot whose kind is 0 or below holds no opponent: it neither moves, nor
// touches, nor appears, whatever lies in its tile and offsets.
TEST_F(RoundTest, KindsOfZeroAndBelowAreEmptySlots) {
    for (int kind : {0, -1, -2147483647 - 1}) {
        SetUp();
        SCOPED_TRACE(kind);
        set_kind(0, kind);
        set_kind(1, 0);
        place_opponent(0, 0, 0);
        opponents[0].dir = "right";
        move_opponents();
        check_collisions();
        draw_opponents();
        start_appearance_puffs();
        EXPECT_EQ(lives, 3);
        EXPECT_EQ(opponents[0].offset_x, 0.0f);
        EXPECT_EQ(opponents[0].dir, "right");
        for (const PuffSlot &slot : puffs) EXPECT_EQ(slot.frames_left, 0);
    }
}

TEST_F(RoundTest, ExitOpensOnTheCheckAfterTheLastFruit) {
    player.tile_x = 3;
    player.tile_y = 8;
    play_map.tile[3][8] = 0;
    fruits_left = count_fruits();
    ASSERT_EQ(fruits_left, 1);
    player.move_dir = "right";
    for (int f = 0; f < 8; f++) player_step();
    EXPECT_EQ(fruits_left, 0);
    EXPECT_EQ(exit_countdown, 0) << "the exit is not open yet";
    phase_count = 17;
    update_exit();
    EXPECT_EQ(exit_countdown, 250);
    EXPECT_EQ(phase_count, 0);
    update_exit();
    EXPECT_EQ(exit_countdown, 249);
    EXPECT_EQ(phase_count, 1);
}

TEST_F(RoundTest, ExitAnimationRunsOnceThenRepeatsItsTail) {
    fruits_left = 0;
    update_exit();
    std::vector<int> frames;
    for (int f = 0; f < 60; f++) {
        update_exit();
        frames.push_back(phase_count);
    }
    for (int f = 0; f < 49; f++) EXPECT_EQ(frames[f], f + 1);
    EXPECT_EQ(frames[49], 6);
    EXPECT_EQ(frames[50], 7);
}

TEST_F(RoundTest, CountdownAndExitEndTheLevel) {
    struct Case {
        const char *what;
        int countdown_before;
        bool on_exit;
        int bonus;           // added to the score
        int countdown_after;
        bool ends;
    };
    const Case cases[] = {
        {"time runs out on 1: no bonus", 2, false, 0, 1, true},
        {"not yet", 3, false, 0, 2, false},
        {"reaching the exit with 180 frames left", 181, true, 180, 180, true},
        {"reaching the exit as the countdown reaches 1", 2, true, 1, 1, true},
    };
    for (const Case &c : cases) {
        SetUp();
        fruits_left = 0;
        score = 40;
        exit_countdown = c.countdown_before;
        if (c.on_exit) player.tile_x = 6;
        update_exit();
        EXPECT_EQ(score, 40 + c.bonus) << c.what;
        EXPECT_EQ(exit_countdown, c.countdown_after) << c.what;
        EXPECT_EQ(level_index, c.ends ? 1 : 0) << c.what << ": completed once";
        EXPECT_EQ(substate, c.ends ? "przejscie level stat" : "") << c.what;
    }
}

TEST_F(RoundTest, CountdownStartsFireworksEverySecond) {
    fruits_left = 0;
    update_exit();
    EXPECT_EQ(fountains[0].origin_x, screen_width);
    EXPECT_EQ(fountains[0].origin_y, 241 * scale);
    EXPECT_EQ(fountains[1].origin_x, 0);
    EXPECT_EQ(fountains[1].origin_y, 300 * scale);
    // Each frame of the open exit slides the fountains apart.
    update_exit();
    EXPECT_EQ(fountains[0].origin_x, screen_width - screen_width / 12);
    EXPECT_EQ(fountains[1].origin_x, screen_width / 12);
    // At 225 frames left (a multiple of 25) they start again from the edges.
    while (exit_countdown > 226) update_exit();
    update_exit();
    EXPECT_EQ(exit_countdown, 225);
    EXPECT_EQ(fountains[0].origin_x, screen_width - screen_width / 12);
    EXPECT_EQ(fountains[1].origin_x, screen_width / 12);
}

TEST_F(RoundTest, CountdownRunsWithFountainsThatWereNeverStarted) {
    // As in a game continued from a save made while the exit was open.
    for (ParticleEmitter &f : fountains) {
        f.FreeAll();
        f.Reset();
    }
    fruits_left = 0;
    exit_countdown = 30;
    for (int f = 0; f < 4; f++) update_exit();
    EXPECT_EQ(exit_countdown, 26);
    EXPECT_EQ(fountains[0].Count(), 0);
    update_exit();
    EXPECT_EQ(exit_countdown, 25);
    // The second's start gives them their settings, and they run from then on.
    EXPECT_GT(fountains[0].Count(), 0);
    EXPECT_GT(fountains[1].Count(), 0);
    EXPECT_EQ(fountains[1].origin_x, screen_width / 12);
}

// The quit dialog and the pause freeze the same things: nothing moves, no
// frame of the level time counts, the protection after a lost life lasts;
// only the pop-ups go on fading. Play then carries on from the same positions.
TEST_F(RoundTest, QuitDialogAndPauseFreezePlay) {
    for (bool *frozen_by : {&quit_dialog_open, &play_paused}) {
        SCOPED_TRACE(frozen_by == &play_paused ? "pause" : "quit dialog");
        substate = "";
        player.move_dir = "right";
        player.offset_x = 4;
        player.blink = 63;
        opponents[1].dir = "right";
        opponents[1].offset_x = 3.0f;
        fruits_left = 0;
        exit_countdown = 100;
        level_frames = 50;
        popup_font.x = 0;
        free_score_popups();
        score_popups = new ScorePopup{10, 10, 150, 3, nullptr};
        *frozen_by = true;
        menu_cursor = 0;
        for (int f = 0; f < 5; f++) play_frame();
        EXPECT_TRUE(*frozen_by);
        EXPECT_EQ(level_frames, 50);
        EXPECT_EQ(exit_countdown, 100);
        EXPECT_EQ(player.offset_x, 4);
        EXPECT_EQ(player.move_dir, "right");
        EXPECT_EQ(player.blink, 63) << "the protection counts frames of play only";
        EXPECT_FLOAT_EQ(opponents[1].offset_x, 3.0f);
        ASSERT_NE(score_popups, nullptr);
        EXPECT_EQ(score_popups->alpha, 150 - 5 * 4) << "pop-ups go on fading";
        *frozen_by = false;
        play_frame();
        EXPECT_EQ(level_frames, 51);
        EXPECT_EQ(exit_countdown, 99);
        EXPECT_EQ(player.offset_x, 4 + 2 * scale);
        EXPECT_EQ(player.blink, 62);
        EXPECT_FLOAT_EQ(opponents[1].offset_x, 3.0f + 1.5f * scale);
    }
}

// Escape while paused opens the quit dialog over the pause: "No" returns to
// the pause, not to live play.
TEST_F(RoundTest, QuitDialogOverThePauseReturnsToIt) {
    substate = "";
    opponents[1].dir = "right";
    opponents[1].offset_x = 3.0f;
    level_frames = 50;
    play_paused = true;
    input.keys[key_back] = 1;
    play_frame();
    ASSERT_TRUE(quit_dialog_open) << "Escape opens the dialog while paused";
    EXPECT_TRUE(play_paused) << "the pause stays under it";
    input.keys[key_back] = 0;
    input.hold_off = 0;
    menu_cursor = 1;
    input.keys[key_action] = 1;  // "No"
    play_frame();
    input.keys[key_action] = 0;
    EXPECT_FALSE(quit_dialog_open);
    EXPECT_TRUE(play_paused);
    input.hold_off = 0;
    for (int f = 0; f < 5; f++) play_frame();
    EXPECT_EQ(level_frames, 50) << "still paused after \"No\"";
    EXPECT_FLOAT_EQ(opponents[1].offset_x, 3.0f);
    play_paused = false;
}

// Pictures whose frames are flat colours that encode the frame number, so
// that a pixel of the display tells which frame was drawn there.
SDL_Surface *coded_sheet(int columns, int rows, int frame, int tag) {
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, columns * frame, rows * frame, 32, 0xff0000, 0xff00, 0xff, 0);
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < columns; c++) {
            SDL_Rect rect = {static_cast<Sint16>(c * frame), static_cast<Sint16>(r * frame),
                             static_cast<Uint16>(frame), static_cast<Uint16>(frame)};
            SDL_FillRect(s, &rect, SDL_MapRGB(s->format, tag, r * columns + c, 0));
        }
    }
    return s;
}

void give_picture(sprite &sp, SDL_Surface *surface, int frame) {
    if (sp.image) SDL_FreeSurface(sp.image);
    sp.image = surface;
    sp.width = surface->w;
    sp.height = surface->h;
    sp.frame_w = sp.frame_h = static_cast<float>(frame);
}

TEST_F(RoundTest, LevelPictureDrawsWallFramesVariantsAndFruits) {
    const int s = scale;
    const int T = 16 * s;
    give_picture(wall, coded_sheet(16, 4, T, 200), T);
    give_picture(fruits_picture, coded_sheet(16, 1, T, 100), T);
    SDL_Surface *bg = SDL_CreateRGBSurface(SDL_SWSURFACE, 240 * s, 240 * s, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_FillRect(bg, nullptr, SDL_MapRGB(bg->format, 0, 0, 77));
    give_picture(background, bg, 240 * s);
    SDL_Surface *bar = SDL_CreateRGBSurface(SDL_SWSURFACE, 240 * s, 80 * s, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_FillRect(bar, nullptr, SDL_MapRGB(bar->format, 0, 0, 99));
    give_picture(status_picture, bar, 240 * s);
    // A shadow picture that draws nothing visible over the walls' corners.
    if (wall_shadow.image) SDL_FreeSurface(wall_shadow.image);
    wall_shadow.image = nullptr;

    struct Case {
        int code, variant;
        int tag, frame;  // expected picture and frame; tag 0: the background shows
    };
    const Case cases[] = {
        {1, 0, 200, 1},   {15, 0, 200, 15},   {7, 32, 200, 39},   {16, 0, 200, 0},     {16, 48, 200, 48},
        {100, 0, 100, 0}, {115, 16, 100, 15}, {0, 16, 0, 0},      {17, 0, 0, 0},       {99, 0, 0, 0},
        {116, 0, 0, 0},   {-1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        play_map.tile[4][6] = c.code;
        play_map.variant[4][6] = c.variant;
        draw_level_screen();
        const Rgb p = pixel_rgb(screen, 3 * T + 1, 5 * T + 1);
        if (c.tag == 0) {
            EXPECT_EQ(p, (Rgb{0, 0, 77})) << "code " << c.code;
        } else {
            EXPECT_EQ(p, (Rgb{c.tag, c.frame, 0})) << "code " << c.code << " variant " << c.variant;
        }
    }
    EXPECT_EQ(pixel_rgb(screen, 5, 240 * s + 5), (Rgb{0, 0, 99})) << "the status bar background";
}

// Counts the display's pixels of one colour.
int count_color(const Rgb &c) {
    int n = 0;
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++)
            if (pixel_rgb(screen, x, y) == c) n++;
    return n;
}

void flat_picture(sprite &sp, int w, int h, int frame, int r, int g, int b) {
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
    give_picture(sp, surface, frame);
}

void no_picture(sprite &sp) {
    if (sp.image) SDL_FreeSurface(sp.image);
    sp.image = nullptr;
    sp.width = sp.height = 0;
}

TEST_F(RoundTest, FiguresShownByPhase) {
    const int s = scale;
    set_up_level();
    flat_picture(background, 240 * s, 240 * s, 240 * s, 0, 0, 0);
    flat_picture(status_picture, 240 * s, 80 * s, 240 * s, 0, 0, 0);
    flat_picture(player_picture, 64 * s, 64 * s, 16 * s, 255, 0, 0);
    for (sprite &p : opponent_pictures) flat_picture(p, 64 * s, 64 * s, 16 * s, 0, 255, 0);
    flat_picture(arrival_picture, 24 * s * 8, 24 * s * 5, 24 * s, 0, 0, 255);
    for (sprite *p : {&wall, &wall_shadow, &fruits_picture, &puff_picture, &spark_picture, &exit_picture})
        no_picture(*p);
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    struct Case {
        const char *phase;
        bool player, opponents, arrival;
    };
    const Case cases[] = {
        {"fade_in_enemy", false, false, false},
        {"fade_in_ja", false, true, true},
        {"", true, true, false},
    };
    for (const Case &c : cases) {
        substate = c.phase;
        phase_count = 3;
        fill_rgb(screen, 9, 9, 9);
        play_frame();
        EXPECT_EQ(count_color(red) > 0, c.player) << "player in \"" << c.phase << "\"";
        // Both opponents whole: two squares of 16 x 16 design pixels.
        EXPECT_EQ(count_color(green), c.opponents ? 2 * 16 * s * 16 * s : 0) << "opponents in \"" << c.phase << "\"";
        EXPECT_EQ(count_color(blue) > 0, c.arrival) << "arrival in \"" << c.phase << "\"";
    }
    // The player stands on its tile's corner.
    EXPECT_EQ(pixel_rgb(screen, (2 - 1) * 16 * s, (8 - 1) * 16 * s), red);
    // The frame that starts the puffs draws nothing at all, not even the level.
    substate = "pokaz_enemy";
    fill_rgb(screen, 9, 9, 9);
    play_frame();
    EXPECT_EQ(substate, "fade_in_enemy");
    EXPECT_EQ(count_color(Rgb{9, 9, 9}), screen->w * screen->h);
}

// The exit's puffs spread every way from its tile and are drawn only inside
// the field: none reaches the status bar from the bottom row, and the
// screen's clipping is whole again after them.
TEST_F(RoundTest, ExitSmokeStaysInsideTheField) {
    const int s = scale;
    const Rgb smoke{250, 0, 250};
    for (int column : {1, 8, 15}) {
        SetUp();
        levels.points[0][1][0] = column;
        levels.points[0][1][1] = 15;
        set_up_level();
        for (sprite *p : {&exit_picture, &spark_picture}) no_picture(*p);
        flat_picture(smoke_picture, 40 * s, 10 * s, 10 * s, smoke.r, smoke.g, smoke.b);
        fill_rgb(screen, 9, 9, 9);
        fruits_left = 0;
        for (int f = 0; f < 40; f++) update_exit();
        int inside = 0, below = 0;
        for (int y = 0; y < screen->h; y++)
            for (int x = 0; x < screen->w; x++)
                if (pixel_rgb(screen, x, y) == smoke) (y < 240 * s ? inside : below)++;
        EXPECT_GT(inside, 0) << "column " << column;
        EXPECT_EQ(below, 0) << "column " << column << ": smoke over the status bar";
        SDL_Rect clip;
        SDL_GetClipRect(screen, &clip);
        EXPECT_EQ(clip.w, screen->w);
        EXPECT_EQ(clip.h, screen->h);
    }
}

// A whole level, entered as a game does, driven one frame at a time.
TEST_F(RoundTest, LevelPlaysThroughAllItsPhases) {
    level_index = 0;
    set_up_level();
    EXPECT_EQ(fruits_left, 2);
    EXPECT_EQ(player.tile_x, 2);
    EXPECT_EQ(player.tile_y, 8);
    lives = 3;
    score = 0;
    enter_game();
    ASSERT_EQ(StateName, "gra");
    ASSERT_EQ(substate, "przejscie obrazek");

    auto frames_in = [](const char *phase) {
        int n = 0;
        while (substate == phase && n < 1000) {
            play_frame();
            n++;
        }
        return n;
    };
    EXPECT_EQ(frames_in("przejscie obrazek"), fps + 1);
    ASSERT_EQ(substate, "pokaz_enemy");
    for (const PuffSlot &p : puffs) EXPECT_EQ(p.frames_left, 0);
    play_frame();
    EXPECT_EQ(substate, "fade_in_enemy");
    // One puff for each of the two opponents.
    EXPECT_EQ(puffs[0].frames_left, 100);
    EXPECT_EQ(puffs[1].frames_left, 100);
    EXPECT_EQ(puffs[2].frames_left, 0);
    EXPECT_EQ(puffs[0].emitter.origin_x, (13 - 1) * 16 * scale);
    EXPECT_EQ(puffs[1].emitter.origin_y, (2 - 1) * 16 * scale);

    EXPECT_EQ(frames_in("fade_in_enemy"), 38);
    ASSERT_EQ(substate, "fade_in_ja");
    EXPECT_EQ(phase_count, 0);
    EXPECT_EQ(player_sparks.origin_x, (2 - 1) * 16 * scale - 8 * scale + 16 * scale);
    EXPECT_EQ(player_sparks.origin_y, (8 - 1) * 16 * scale - 8 * scale + 16 * scale);
    EXPECT_EQ(puffs[0].frames_left, 100 - 38);
    // Nobody moved during the appearance.
    EXPECT_EQ(opponents[1].dir, "none");

    EXPECT_EQ(frames_in("fade_in_ja"), 33);
    ASSERT_EQ(substate, "");
    EXPECT_EQ(level_frames, 0);
    EXPECT_EQ(opponents[1].dir, "none");

    // First frame of play: the opponents choose, the player stands.
    play_frame();
    EXPECT_EQ(level_frames, 1);
    EXPECT_NE(opponents[1].dir, "none");
    EXPECT_EQ(opponents[0].dir, "none") << "the shut-in opponent keeps standing";
    EXPECT_EQ(player.tile_x, 2);

    // Walk right: two fruits (1 + 2 points), then the exit two tiles on.
    input.keys[key_right] = 1;
    int play_frames = 1;
    while (substate == "" && play_frames < 500) {
        play_frame();
        play_frames++;
        if (fruits_left == 0 && exit_countdown == 0) {
            EXPECT_EQ(player.tile_x, 4);
        }
    }
    ASSERT_EQ(substate, "przejscie level stat");
    EXPECT_EQ(level_index, 1);
    EXPECT_EQ(level_steps, 4);
    // 1 frame standing, 4 steps of 8 frames, and the frame whose check finds
    // the player on the exit: it opened at the check after the second fruit
    // (frame 18) and was reached 16 frames later.
    EXPECT_EQ(play_frames, 1 + 4 * 8 + 1);
    EXPECT_EQ(level_frames, play_frames);
    EXPECT_EQ(exit_countdown, 250 - 16);
    EXPECT_EQ(score, 1 + 2 + exit_countdown);
    EXPECT_EQ(lives, 3);

    // The statistics run and hand over to the next level's transition.
    input.keys[key_right] = 0;
    int stat_frames = 0;
    while (substate != "przejscie obrazek" && stat_frames < 2000) {
        play_frame();
        stat_frames++;
    }
    EXPECT_EQ(substate, "przejscie obrazek");
    EXPECT_EQ(level_index, 1);
    EXPECT_EQ(exit_countdown, 0) << "the next level is set up";
}

TEST_F(RoundTest, SetUpDrawsExactly256RandomNumbersInCellOrder) {
    for (unsigned seed : {1u, 99u}) {
        SetUp();
        const std::vector<int> draws = draws_after_seed(seed, 257);
        seed_random(seed);
        set_up_level();
        EXPECT_EQ(random_number(), draws[256]) << "seed " << seed;
        int i = 0;
        for (int x = 0; x < 16; x++)
            for (int y = 0; y < 16; y++, i++) ASSERT_EQ(play_map.variant[x][y], (draws[i] % 4) * 16);
    }
}

TEST_F(RoundTest, SetUpResetsTheLevelState) {
    levels.grid[0][0][3] = 104;  // a fruit in the border counts too
    score = 77;
    lives = 4;
    fruit_chain = 5;
    last_fruit = 103;
    level_steps = 9;
    level_frames = 9;
    exit_countdown = 9;
    phase_count = 9;
    player.blink = 9;
    player.offset_x = 6;
    player.move_dir = "down";
    player.anim_frame = 33;
    opponents[3].dir = "up";
    opponents[3].offset_x = 2.5f;
    opponents[3].anim_frame = 50;
    input.keys[key_down] = 1;
    input.last_key_down = key_down;
    score_popups = new ScorePopup{1, 1, 150, 1, nullptr};
    level_index = 0;
    set_up_level();
    EXPECT_EQ(fruits_left, 3);
    EXPECT_EQ(score, 77);
    EXPECT_EQ(lives, 4);
    EXPECT_EQ(level_index, 0);
    EXPECT_EQ(fruit_chain, 0);
    EXPECT_EQ(last_fruit, 0);
    EXPECT_EQ(level_steps, 0);
    EXPECT_EQ(level_frames, 0);
    EXPECT_EQ(exit_countdown, 0);
    EXPECT_EQ(phase_count, 0);
    EXPECT_EQ(player.blink, 0);
    EXPECT_EQ(player.offset_x, 0);
    EXPECT_EQ(player.move_dir, "none");
    EXPECT_EQ(player.anim_dir, "none");
    EXPECT_EQ(player.anim_frame, 33) << "animation counters are kept";
    EXPECT_EQ(opponents[3].dir, "none");
    EXPECT_EQ(opponents[3].offset_x, 0.0f);
    EXPECT_EQ(opponents[3].anim_frame, 50);
    EXPECT_EQ(input.keys[key_down], 0);
    EXPECT_EQ(input.last_key_down, 0);
    EXPECT_EQ(score_popups, nullptr);
    EXPECT_EQ(play_map.tile[0][3], 104);
    EXPECT_FLOAT_EQ(wall.frame_w, 16.0f * scale);
    EXPECT_FLOAT_EQ(wall_shadow.frame_h, 16.0f * scale);
    EXPECT_EQ(exit_smoke.origin_x, (6 - 1) * 16 * scale - 8 * scale);
    EXPECT_EQ(exit_smoke.origin_y, (8 - 1) * 16 * scale - 8 * scale);
}

// From an empty media folder every load of a level start fails and names its
// file, which shows which scenery the level index picks, and in what order.
TEST_F(RoundTest, SceneryFollowsTheLevelIndex) {
    struct Case {
        int index;
        const char *background, *module, *wall;
    };
    const Case cases[] = {
        {0, "back1.jpg", "fruit.mod", "mur1"},    {8, "back1.jpg", "fruits5.mod", "mur3"},
        {9, "back2.jpg", "fruits6.mod", "mur4"},  {17, "back2.jpg", "fruits4.mod", "mur0"},
        {18, "back3.jpg", "fruits5.mod", "mur1"}, {26, "back3.jpg", "fruits2.mod", "mur3"},
        {27, "back4.jpg", "fruits4.mod", "mur4"}, {37, "back4.jpg", "fruits4.mod", "mur2"},
        {38, "back5.jpg", "fruits5.mod", "mur3"}, {44, "back5.jpg", "fruits6.mod", "mur3"},
        {45, "back6.jpg", "fruit.mod", "mur4"},   {53, "back6.jpg", "fruits5.mod", "mur0"},
        {54, "back7.jpg", "fruits6.mod", "mur1"}, {59, "back7.jpg", "fruits6.mod", "mur0"},
    };
    ScratchDir empty;
    for (const Case &c : cases) {
        media_dir = empty.path();
        level_index = c.index;
        testing::internal::CaptureStderr();
        set_up_level();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string names[4] = {c.background, c.module, std::string(c.wall) + ".bmp",
                                      std::string(c.wall) + "c.bmp"};
        size_t from = 0;
        for (const std::string &name : names) {
            const size_t at = err.find(name + ":", from);
            ASSERT_NE(at, std::string::npos) << "level index " << c.index << ": " << name << " after the earlier loads in\n"
                                             << err;
            from = at + name.size();
        }
        EXPECT_EQ(level_index, c.index);
    }
}

}  // namespace
