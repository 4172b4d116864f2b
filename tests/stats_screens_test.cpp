// The status bar, the statistics pictures and texts, the bonus life, the
// unlocking with its save and the waits of the statistics phases.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/player.h"
#include "game/round.h"
#include "game/reset.h"
#include "game/save.h"
#include "game/statistics.h"
#include "gfx/fade.h"
#include "tests/support/files.h"
#include "tests/support/screen_fixture.h"

using namespace screen_fixture;

namespace {

class Stats : public ::testing::Test {
protected:
    void SetUp() override {
        open_screen(1);
        reset_input();
        clear_screen();
        reset_game();
        set_state(State::play, Drops::nothing);
        lives = 3;
        menu_cursor = 7;
        for (int l = 0; l < 60; ++l) levels.points[l][0][0] = levels.points[l][0][1] = 5;
        player.anim_div = 4;
        testing::internal::CaptureStderr();  // missing level pictures are reported; not the subject here
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        remove_media_dir();
    }

    // Runs statistics frames, pressing the action key in the given frame
    // (counted from 0) of the given phase (0-4), until the next level's fade
    // starts; returns the frames spent in each of the five phases.
    static std::vector<int> run_statistics(int key_phase = -1, int key_frame = -1, bool with_tap = false) {
        std::vector<int> frames(5, 0);
        // The guard stops a statistics run that never ends; the longest one expected here takes 4
        // * 13 + 251 = 303 frames.
        for (int guard = 0; guard < 2000 && is_statistics_phase(); ++guard) {
            // The first phase has no digit and the others end in 2 to 5, so '2' - '1' gives 1 and
            // '5' - '1' gives 4. The limits keep the index inside the vector for any other ending.
            int phase = substate == "przejscie level stat" ? 0 : std::min(4, std::max(1, substate.back() - '1'));
            // The input goes in before the frame runs, so key_frame 0 is seen by the very first
            // frame of the phase.
            if (key_phase >= 0 && phase == key_phase && frames[phase] == key_frame) {
                if (with_tap)
                    tap(100, 100);
                else
                    press(13);
            }
            // Counted before the call, because statistics_frame may move on to the next phase and
            // the frame belongs to the one it started in.
            ++frames[phase];
            statistics_frame();
        }
        return frames;
    }
};

// Each step draws the pictures up to its own number, later ones on top. At step 3 the small cyan
// picture hides the blue at (5,5) but does not reach (15,15), and the magenta from step 2 stays at
// (19,5).
TEST_F(Stats, PicturesBuildUpInLayers) {
    // Probe points: stats 0 (20x20 at 0,0) seen at (15,15) and (19,5) unless covered; stats 3 (10x10 at 0,0)
    // covers (5,5); stats 1 lies at y 210, stats 2 at x 18.
    const int blue = packed(0, 0, 255), cyan = packed(0, 255, 255), green = packed(0, 255, 0),
              magenta = packed(255, 0, 255), black = packed(0, 0, 0);
    struct Case {
        int step;
        int at_5_5, at_15_15, at_5_215, at_19_5;
    } cases[] = {
        {0, blue, blue, black, blue},     {1, blue, blue, green, blue},  {2, blue, blue, green, magenta},
        {3, cyan, blue, green, magenta}, {4, cyan, blue, green, magenta},
    };
    for (const Case &c : cases) {
        // Cleared for each step, so a picture that a step fails to draw shows as black instead of
        // being left over from the step before.
        clear_screen();
        draw_statistics(c.step);
        EXPECT_EQ(color_at(5, 5), c.at_5_5) << "step " << c.step;
        EXPECT_EQ(color_at(15, 15), c.at_15_15) << "step " << c.step;
        EXPECT_EQ(color_at(5, 215), c.at_5_215) << "step " << c.step;
        EXPECT_EQ(color_at(19, 5), c.at_19_5) << "step " << c.step;
        // The texts belong to step 4 alone.
        if (c.step < 4) {
            EXPECT_TRUE(read_texts().empty()) << "step " << c.step;
        }
    }
}

// Time is shown in whole units of 25 frames: 24999 gives 999, 24 gives 0, and 25000 would give
// 1000, which is replaced by words. The round counter decides the bonus: 0 and 1 only count up,
// while 2 makes this the third level and gives a life.
TEST_F(Stats, StepFourTexts) {
    struct Case {
        int level_index, steps, frames, score, lives, rounds, countdown;
        const char *time;
        bool bonus;
    } cases[] = {
        {1, 37, 24999, 512, 4, 0, 180, "999", false},
        {23, 0, 25000, -7, 0, 1, 1, "too long...", false},
        {9, 120, 50, 90, 2, 2, 0, "2", true},
        {59, 5, 24, 0, 9, 2, 250, "0", true},
    };
    for (const Case &c : cases) {
        clear_screen();
        level_index = c.level_index;
        level_steps = c.steps;
        level_frames = c.frames;
        score = c.score;
        lives = c.lives;
        rounds_since_bonus = c.rounds;
        exit_countdown = c.countdown;
        // Drawing step 4 also changes the game: it moves the round counter on and may add a life.
        // It must therefore run just once per case.
        draw_statistics(4);
        std::vector<Text> texts = read_texts();
        // The life is added before the number is drawn, so the screen already shows the new count.
        const int lives_shown = c.bonus ? c.lives + 1 : c.lives;
        std::vector<Text> expected = {
            {40, 6, "Level", 0},
            {140, 6, std::to_string(c.level_index), 0},
            {40, 32, "Complete!!!", 0},
            {40, 70, "Steps:", 0},
            {140, 70, std::to_string(c.steps), 0},
            {40, 92, "Time:", 0},
            {140, 92, c.time, 0},
            {40, 106, "---------------------------", 0},
            {40, 122, "Score:", 0},
            {140, 122, std::to_string(c.score), 0},
            {40, 144, "Lives:", 0},
            {140, 144, std::to_string(lives_shown), 0},
            {40, 166, "Bonus:", 0},
            {140, 166, std::to_string(c.countdown), 0},
            {240 - text_width("Statistics"), 190, "Statistics", 0},
        };
        // Position 12 comes right after the number of lives, ahead of the "Bonus:" label; the
        // texts are compared in drawing order.
        if (c.bonus) expected.insert(expected.begin() + 12, Text{180, 144, "!BONUS!", 0});
        EXPECT_EQ(texts, expected) << "level " << c.level_index;
        EXPECT_EQ(lives, lives_shown);
        // The counter starts again at 0 after a bonus and otherwise goes up by one.
        EXPECT_EQ(rounds_since_bonus, c.bonus ? 0 : c.rounds + 1);
    }
}

// The bar is drawn and its input handled in the same call, so each case sets up the input first
// and then draws.
TEST_F(Stats, StatusBarTextsAndQuitRequest) {
    score = -12;
    lives = 7;
    draw_status_bar();
    // In drawing order. The X is placed by its own width, so that it ends at the right edge of the
    // 240-pixel screen.
    std::vector<Text> expected = {
        {240 - text_width("X"), 0, "X", 0},
        {10, 302, "score", 0},
        {60, 302, "-12", 0},
        {180, 302, "lives", 0},
        {220, 302, "7", 0},
    };
    EXPECT_EQ(read_texts(), expected);
    EXPECT_FALSE(quit_dialog_open);

    // The X box leaves out its own left edge, so a tap at x 239 opens the dialog and one at 238
    // does not.
    struct Case {
        const char *what;
        int key;  // device code, 0 for none
        int tap_x, tap_y;
        bool opens;
    } cases[] = {
        {"tap inside the X", 0, 239, 5, true},   {"tap on the X box's left edge", 0, 238, 5, false},
        {"tap below the X", 0, 239, 10, false},  {"soft key 1", 112, 0, 0, true},
        {"soft key 2", 113, 0, 0, true},         {"application button 1", 193, 0, 0, true},
        {"application button 4", 196, 0, 0, true}, {"digit 7 (button 2)", 55, 0, 0, true},
        {"action key", 13, 0, 0, false},          {"right key", 39, 0, 0, false},
    };
    for (const Case &c : cases) {
        reset_input();
        quit_dialog_open = false;
        // 5 serves as a marker: opening the dialog sets the cursor to 0, and a request that is not
        // taken must leave the 5 alone.
        menu_cursor = 5;
        if (c.key) press(c.key);
        // A tap_x of 0 stands for no tap, so a case cannot tap in the leftmost column.
        if (c.tap_x) tap(c.tap_x, c.tap_y);
        draw_status_bar();
        EXPECT_EQ(quit_dialog_open, c.opens) << c.what;
        EXPECT_EQ(menu_cursor, c.opens ? 0 : 5) << c.what;
        // Opening also starts the input hold-off.
        EXPECT_EQ(input.hold_off, c.opens ? input.hold_off_frames : 0) << c.what;
    }
    // An open dialog is not opened again: the cursor keeps the dialog's value.
    reset_input();
    quit_dialog_open = true;
    menu_cursor = 1;
    // The same soft key opened the dialog in the table above; here it must change neither the
    // cursor nor the hold-off.
    press(112);
    draw_status_bar();
    EXPECT_EQ(menu_cursor, 1);
    EXPECT_EQ(input.hold_off, 0);
}

// The round counter runs 1, 2, 0 over and over, so levels 3 and 6 give a life. After level 7 it
// stands at 1.
TEST_F(Stats, BonusLifeOnEveryThirdLevel) {
    level_index = 0;
    lives = 3;
    std::vector<int> lives_after;
    for (int level = 1; level <= 7; ++level) {
        level_end();
        // The life comes with the last statistics picture and not with level_end, so the phases
        // have to run to their end before the lives are read.
        run_statistics();
        ASSERT_EQ(substate, "przejscie obrazek");
        lives_after.push_back(lives);
    }
    EXPECT_EQ(lives_after, (std::vector<int>{3, 3, 4, 4, 4, 5, 5}));
    EXPECT_EQ(level_index, 7);
    EXPECT_EQ(rounds_since_bonus, 1);
}

// Completing a level unlocks by tens: reaching index 10, 20, 30, 40 or 50 gives 1 to 5. It saves
// only when that is more than was unlocked before, so reaching 20 with 3 unlocked changes nothing,
// while reaching 30 with 0 unlocked goes straight to 3.
TEST_F(Stats, UnlockingSavesBeforeTheStatistics) {
    struct Case {
        int index_before, unlocked_before;
        int unlocked_after;
        bool saves;
    } cases[] = {
        {9, 0, 1, true},  {19, 1, 2, true},  {29, 2, 3, true}, {39, 3, 4, true},
        {49, 4, 5, true}, {19, 3, 3, false}, {8, 0, 0, false}, {10, 0, 0, false},
        {49, 5, 5, false}, {29, 0, 3, true},
    };
    for (const Case &c : cases) {
        // Removes the save of the case before. A missing file reads as empty text, and that is how
        // a case without a save is recognized below.
        std::remove((media_dir + "cont.tll").c_str());
        level_index = c.index_before;
        unlocked_levels = c.unlocked_before;
        // Two rounds already counted make this the third level, so a save written too late would
        // show a counter of 0 and 5 lives.
        rounds_since_bonus = 2;
        lives = 4;
        score = 321;
        level_end();
        EXPECT_EQ(level_index, c.index_before + 1);
        EXPECT_EQ(unlocked_levels, c.unlocked_after) << c.index_before;
        std::vector<std::string> saved = words(read_file(media_dir + "cont.tll"));
        if (!c.saves) {
            EXPECT_TRUE(saved.empty()) << c.index_before;
        } else {
            // Stops the test before the fixed positions below are read from a save that is too
            // short.
            ASSERT_EQ(saved.size(), 449u) << c.index_before;
            EXPECT_EQ(saved[0], std::to_string(c.index_before + 1));
            EXPECT_EQ(saved[1], "2");    // rounds_since_bonus before the bonus life
            EXPECT_EQ(saved[9], "321");
            EXPECT_EQ(saved[10], "4");   // lives before the bonus life
            EXPECT_EQ(saved[448], std::to_string(c.unlocked_after));
        }
        // Run only after the file has been read; this is where lives goes from 4 to 5.
        run_statistics();
        EXPECT_EQ(lives, 5) << "the third level gives its life after the save";
    }
}

// The 60 levels are numbered from 0, so finishing 59 gives index 60, which has no level, and the
// game goes to its ending instead of the statistics.
TEST_F(Stats, LastLevelLeadsToTheEndWithoutStatistics) {
    level_index = 59;
    unlocked_levels = 5;
    level_end();
    EXPECT_EQ(level_index, 60);
    EXPECT_EQ(StateName, "the_end");
    EXPECT_EQ(substate, "przejscie_1");
    EXPECT_FALSE(is_statistics_phase());
}

// A key counts only in the last phase. Pressed in an earlier fade it is forgotten, even on that
// fade's final frame, and the last phase still takes its full 251 frames.
TEST_F(Stats, WaitsOfThePhases) {
    struct Case {
        const char *what;
        int key_phase, key_frame;  // phase 0-4 and its frame (counted from 0) of a key press; -1 none
        std::vector<int> frames;
    } cases[] = {
        // Each build-up fade of fps / 2 = 12 steps is done on its 13th frame.
        {"no input", -1, -1, {13, 13, 13, 13, 251}},
        {"key in the first fade", 0, 3, {13, 13, 13, 13, 251}},
        {"key in the fourth fade", 3, 12, {13, 13, 13, 13, 251}},
        // A key during the last fade ends the statistics once that fade is done.
        {"key on the last phase's first frame", 4, 0, {13, 13, 13, 13, 13}},
        {"key late in the last fade", 4, 11, {13, 13, 13, 13, 13}},
        {"key on the frame the last fade is done", 4, 12, {13, 13, 13, 13, 13}},
        {"key on the first waiting frame", 4, 13, {13, 13, 13, 13, 14}},
        {"key while the statistics wait", 4, 200, {13, 13, 13, 13, 201}},
    };
    for (const Case &c : cases) {
        // Pressed keys are not released by these runs, so without the reset a key from one case
        // could end the next one early.
        reset_input();
        level_index = 3;
        level_end();
        EXPECT_EQ(substate, "przejscie level stat");
        // Once the last fade is done, a key ends the phase in the frame that sees it: pressed in
        // frame 200, counted from 0, it gives 201 frames.
        std::vector<int> frames = run_statistics(c.key_phase, c.key_frame);
        EXPECT_EQ(frames, c.frames) << c.what;
        EXPECT_EQ(substate, "przejscie obrazek") << c.what;
        // The counter must be back at 0 for the phase that follows.
        EXPECT_EQ(phase_count, 0) << c.what;
        EXPECT_EQ(level_index, 4) << c.what;
    }
}

TEST_F(Stats, TapWhileWaitingEndsTheStatistics) {
    level_index = 3;
    level_end();
    // A tap during the build-up is cleared when the last picture starts.
    tap(100, 100);
    // The early tap changes no count. The one in frame 30 of the last phase ends it in that same
    // frame, which makes 31 frames.
    std::vector<int> frames = run_statistics(4, 30, true);
    EXPECT_EQ(frames, (std::vector<int>{13, 13, 13, 13, 31}));

    // The stylus counts only while it is down: a tap lifted during the last
    // fade is not seen; one still held when the fade is done ends it then.
    struct Case {
        int release_frame;  // frame of the last phase (from 0) in which the stylus is lifted; -1 never
        int last_phase_frames;
    } cases[] = {{5, 251}, {12, 251}, {-1, 13}};
    for (const Case &c : cases) {
        reset_input();
        level_index = 3;
        level_end();
        int last = 0;
        // Written out here because run_statistics can press or tap but cannot lift the stylus in a
        // chosen frame.
        for (int guard = 0; guard < 2000 && is_statistics_phase(); ++guard) {
            bool in_last = substate == "przejscie level stat5";
            if (in_last && last == 2) tap(100, 100);
            // The lift comes before the frame runs, so in frame 12 the stylus is already up when
            // the fade is found done, and the full wait follows.
            if (in_last && last == c.release_frame) input_event(InputEvent::stylus_up, 100, 100);
            if (in_last) ++last;
            statistics_frame();
        }
        EXPECT_EQ(last, c.last_phase_frames) << "lifted in frame " << c.release_frame;
    }
}

}  // namespace
