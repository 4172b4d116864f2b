// The main menu, the skill and start-level menus, the quit dialog, the rules,
// the game-over and final screens and the credits: texts, keys, taps, limits
// and timings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "app/event_pump.h"
#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/reset.h"
#include "game/round.h"
#include "game/save.h"
#include "game/statistics.h"
#include "gfx/fade.h"
#include "screens/controls.h"
#include "screens/credits.h"
#include "screens/game_end.h"
#include "screens/high_scores.h"
#include "screens/intro.h"
#include "screens/new_game.h"
#include "screens/quit_dialog.h"
#include "screens/rules.h"
#include "app/sound_keys.h"
#include "tests/support/screen_fixture.h"

using namespace screen_fixture;

namespace {

// The handlers under test work on global state, so SetUp puts the screen, input, game, cursor and
// save folder-related globals into a known condition and TearDown undoes what would reach the next
// test.
class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        open_screen(1);
        reset_input();
        clear_screen();
        reset_game();
        // The Exit item clears this flag, so it must be set again for each test.
        running = true;
        menu_cursor = 0;
        for (int l = 0; l < 60; ++l) levels.points[l][0][0] = levels.points[l][0][1] = 5;
        // GoogleTest allows one stderr capture at a time; the matching call in TearDown has to run
        // before another test starts its own.
        testing::internal::CaptureStderr();  // missing music and level pictures are reported
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        // Several tests switch to a height of 240, and this returns the global to the height of
        // the real surface.
        screen_height = screen->h;
        remove_media_dir();
    }

    // One pass of the main loop for the given handler: the poll, then input
    // arriving in this frame, then the handler.
    static void frame(void (*handler)(), const std::function<void()> &input_now = nullptr) {
        // The order matters: input that arrives after the poll belongs to this frame, and clearing
        // before the handler means read_texts() finds just what this frame drew.
        input_poll();
        if (input_now) input_now();
        clear_screen();
        handler();
    }

    // The main menu, live after its fade.
    static void open_main_menu() {
        init_intro_frame();
        // The fade has to finish within 100 frames; the limit turns a stuck fade into a failure in
        // place of an endless loop.
        for (int i = 0; i < 100 && substate != "intro"; ++i) frame(intro_frame);
        // A fatal assertion in a helper returns from the helper alone, so the calling test carries
        // on after a failure here.
        ASSERT_EQ(substate, "intro");
    }

    // Looks down column 21 for the topmost pure red pixel and returns its row, or -1 if there is
    // none. The tests expect it 2 pixels below the y of the highlighted item.
    static int pointer_row() {
        const int pointer_red = packed(255, 0, 0);
        for (int y = 0; y < screen->h; ++y)
            if (color_at(20 + 1, y) == pointer_red) return y;
        return -1;
    }
};

TEST_F(Menus, MainMenuItemsAndPointer) {
    for (int height : {320, 240}) {
        screen_height = height;
        open_main_menu();
        EXPECT_EQ(menu_cursor, 0);
        EXPECT_FALSE(quit_dialog_open);
        std::vector<Text> texts = read_texts();
        const char *items[] = {"New game", "Continue", "How to play", "Credits", "Exit"};
        // The shorter screen starts the list 20 pixels higher; the spacing of 33 stays the same,
        // so at 320 the items stand at 90, 123, 156, 189 and 222.
        const int first = height == 240 ? 70 : 90;
        // Five items and two hints. Fatal, since the entries are indexed below.
        ASSERT_EQ(texts.size(), 7u) << height;
        for (int i = 0; i < 5; ++i) {
            // Items are centred on a width of 240: one that is 100 pixels wide starts at x = 70.
            Text expected{(240 - text_width(items[i])) / 2, first + 33 * i, items[i], 0};
            EXPECT_EQ(texts[i], expected) << height;
        }
        EXPECT_EQ(texts[5], (Text{4, height - 22, "H: scores", 1})) << "the way to the high scores, below the items";
        EXPECT_EQ(texts[6], (Text{240 - 4 - text_width("O: options"), height - 22, "O: options", 1}))
            << "the way to the options, in the other corner";
        EXPECT_EQ(pointer_row(), first + 2) << height;
    }
}

TEST_F(Menus, HeldKeysMoveOncePerHoldOffAndStopAtTheEnds) {
    open_main_menu();
    // Pressed once before the first frame and not released, so every later move comes from the
    // hold-off repeating.
    press(40);
    std::vector<int> seen;
    for (int f = 0; f < 60; ++f) {
        frame(intro_frame);
        seen.push_back(menu_cursor);
    }
    // The first frame moves at once, then one step follows per hold-off period. If the period were
    // 10 frames, frames 0 to 9 would show 1, frames 10 to 19 would show 2, and from frame 30 on it
    // would stay at 4.
    for (int f = 0; f < 60; ++f)
        EXPECT_EQ(seen[f], std::min(4, 1 + f / input.hold_off_frames)) << "frame " << f;
    // The last item has index 4, so the pointer is expected at 90 + 132 + 2 = 224.
    EXPECT_EQ(pointer_row(), 90 + 4 * 33 + 2);
    release(40);
    // Going back up ends at 0; the pointer does not wrap round to the last item.
    press(38);
    for (int f = 0; f < 60; ++f) frame(intro_frame);
    EXPECT_EQ(menu_cursor, 0);
    EXPECT_EQ(StateName, "intro");
}

TEST_F(Menus, MainMenuChoicesByTap) {
    struct Case {
        const char *item;
        const char *state, *phase;
        // How to play, Credits and Exit leave their index plus 10 in the cursor: 2 becomes 12. New
        // game leaves 1, the row on which the skill menu opens.
        int cursor;
        bool running;
    } cases[] = {
        {"New game", "poziom_trudnosci", "", 1, true},
        {"Continue", "intro", "intro", 1, true},  // no save: ignored, the pointer moves there
        {"How to play", "howtoplay", "przejscie_1", 12, true},
        {"Credits", "credits", "przejscie_1", 13, true},
        {"Exit", "intro", "intro", 14, false},
    };
    for (const Case &c : cases) {
        // Without a save the Continue item must be ignored, so any leftover file is removed before
        // each case.
        std::remove((media_dir + "cont.tll").c_str());
        running = true;
        reset_input();
        open_main_menu();
        const Text t = find_text(read_texts(), c.item);
        // find_text() gives a negative x when the text is not on the screen.
        ASSERT_GE(t.x, 0) << c.item;
        // One pixel inside the corner, because the left edge itself does not count as a hit, as
        // the next test shows.
        frame(intro_frame, [&] { tap(t.x + 1, t.y + 1); });
        EXPECT_EQ(StateName, c.state) << c.item;
        EXPECT_EQ(substate, c.phase) << c.item;
        EXPECT_EQ(menu_cursor, c.cursor) << c.item;
        EXPECT_EQ(running, c.running) << c.item;
    }
}

TEST_F(Menus, TapBesideAnItemDoesNothing) {
    open_main_menu();
    const Text t = find_text(read_texts(), "Credits");
    ASSERT_GE(t.x, 0);
    // A point in the pointer's column, one exactly on the left edge of the text, and one on the
    // first row below the glyphs. All three are misses, which fixes where the tap area ends.
    for (std::pair<int, int> p : {std::make_pair(21, t.y + 3), std::make_pair(t.x, t.y + 1),
                                  std::make_pair(t.x + 1, t.y + glyph_line)}) {
        // Forgets the previous tap, so the next one counts as new.
        reset_input();
        frame(intro_frame, [&] { tap(p.first, p.second); });
        EXPECT_EQ(menu_cursor, 0) << p.first << "," << p.second;
        EXPECT_EQ(StateName, "intro");
    }
}

TEST_F(Menus, ConfirmKeysChooseTheHighlightedItem) {
    for (int code : {13, 53, 112, 113, 193, 194, 195, 196}) {
        reset_input();
        // Opening the menu has to bring the pointer back to the first item: the round before left
        // it on 1, where the key would choose Continue.
        open_main_menu();
        frame(intro_frame, [&] { press(code); });
        EXPECT_EQ(StateName, "poziom_trudnosci") << code;
        EXPECT_EQ(menu_cursor, 1) << code;
        // A key still recorded as down could act again on the screen that opens next.
        EXPECT_EQ(input.last_key_down, 0) << "keys are cleared after a choice";
    }
}

TEST_F(Menus, ContinueLoadsAGoodSaveAndIgnoresABadOne) {
    // A save of level index 4 with a score.
    level_index = 4;
    score = 77;
    lives = 2;
    player = {0, 4, 6, 7, 0, 0, 0, "none", "none"};
    save_game();
    // The level and score are wiped after saving, so the 4 and 77 expected below can come from the
    // file alone.
    level_index = 0;
    score = 0;

    open_main_menu();
    // Set after the menu is open, since opening it puts the cursor back to 0.
    menu_cursor = 1;
    frame(intro_frame, [] { press(13); });
    EXPECT_EQ(StateName, "gra");
    EXPECT_EQ(substate, "przejscie obrazek");
    EXPECT_EQ(level_index, 4);
    EXPECT_EQ(score, 77);

    // Replaces the good save with one that breaks off after three numbers. The score is set to 5
    // next to show that a rejected file leaves the running game as it was.
    write_file(media_dir + "cont.tll", "4 0 0");
    score = 5;
    reset_input();
    open_main_menu();
    menu_cursor = 1;
    frame(intro_frame, [] { press(13); });
    EXPECT_EQ(StateName, "intro");
    EXPECT_EQ(menu_cursor, 1);
    EXPECT_EQ(score, 5);
}

TEST_F(Menus, SkillMenu) {
    open_main_menu();
    frame(intro_frame, [] { press(13); });  // New game
    ASSERT_EQ(StateName, "poziom_trudnosci");
    frame(skill_frame);
    std::vector<Text> texts = read_texts();
    // One heading and three items; fatal because the list is indexed below.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], (Text{(240 - text_width("choose your skill level")) / 2, 90, "choose your skill level", 1}));
    const char *items[] = {"easy", "medium", "hard"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(texts[1 + i], (Text{(240 - text_width(items[i])) / 2, 115 + 33 * i, items[i], 0}));
    // Row 150 is the second item, so the cursor starts at 1.
    EXPECT_EQ(pointer_row(), 115 + 33 + 2) << "opens on medium";

    reset_input();
    press(40);
    // The key stays held longer than the list needs, to show that the cursor stops at 2 and no
    // level is chosen.
    for (int f = 0; f < 40; ++f) frame(skill_frame);
    EXPECT_EQ(menu_cursor, 2);
    EXPECT_EQ(StateName, "poziom_trudnosci");

    for (int skill = 0; skill < 3; ++skill) {
        reset_input();
        set_state(State::skill, Drops::nothing);
        menu_cursor = 1;
        // Speeds and chase values are cleared first, so a match with skill_sets proves that this
        // tap wrote all ten kinds.
        std::fill(kind_speed, kind_speed + 10, 0.0f);
        std::fill(kind_chase, kind_chase + 10, 0);
        frame(skill_frame);
        const Text t = find_text(read_texts(), items[skill]);
        ASSERT_GE(t.x, 0);
        frame(skill_frame, [&] { tap(t.x + 1, t.y + 1); });
        EXPECT_EQ(StateName, "wybierz_level") << items[skill];
        EXPECT_EQ(substate, "");
        // The next menu starts on its first item, whatever was chosen here.
        EXPECT_EQ(menu_cursor, 0);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(kind_speed[k], skill_sets[skill].speed[k]) << items[skill] << " kind " << k + 1;
            EXPECT_EQ(kind_chase[k], skill_sets[skill].chase[k]) << items[skill] << " kind " << k + 1;
        }
    }
}

TEST_F(Menus, StartLevelMenuShowsTheUnlockedLevels) {
    const char *items[] = {"1", "10", "20", "30", "40", "50"};
    // Items show level numbers from 1 while level_index counts from 0, so "10" means index 9.
    const int first_index[] = {0, 9, 19, 29, 39, 49};
    for (int height : {320, 240}) {
        for (int unlocked = 0; unlocked <= 5; ++unlocked) {
            screen_height = height;
            reset_input();
            unlocked_levels = unlocked;
            set_state(State::start_level, Drops::nothing);
            menu_cursor = 0;
            frame(start_level_frame);
            std::vector<Text> texts = read_texts();
            // On the shorter screen the sixth item lands at 45 + 165 = 210, and on the taller one
            // at 105 + 165 = 270.
            const int heading_y = height == 240 ? 0 : 80, first = height == 240 ? 45 : 105;
            // The heading plus unlocked + 1 items: with nothing unlocked there is still level 1,
            // so two texts.
            ASSERT_EQ(texts.size(), static_cast<size_t>(unlocked + 2)) << unlocked;
            EXPECT_EQ(texts[0], (Text{(240 - text_width("choose start level")) / 2, heading_y,
                                      "choose start level", 1}));
            for (int i = 0; i <= unlocked; ++i)
                EXPECT_EQ(texts[1 + i], (Text{(240 - text_width(items[i])) / 2, first + 33 * i, items[i], 0}));
            EXPECT_EQ(pointer_row(), first + 2);

            // The down key stops at the last unlocked item.
            press(40);
            for (int f = 0; f < 80; ++f) frame(start_level_frame);
            EXPECT_EQ(menu_cursor, unlocked) << unlocked;
            EXPECT_EQ(pointer_row(), first + 33 * unlocked + 2);
            // The down key is let go first so that the frame below sees the confirm key alone.
            release(40);
            frame(start_level_frame, [] { press(13); });
            EXPECT_EQ(StateName, "init_game");
            // The choice travels to init_game_frame() in the cursor as 100 plus the item index:
            // 103 stands for the item "30" and gives level_index 29.
            EXPECT_EQ(menu_cursor, 100 + unlocked);

            // Values left from an earlier game, set so that the resets checked after
            // init_game_frame() are visible.
            score = 55;
            lives = 1;
            rounds_since_bonus = 2;
            init_game_frame();
            EXPECT_EQ(level_index, first_index[unlocked]);
            EXPECT_EQ(lives, 9);
            EXPECT_EQ(score, 0);
            EXPECT_EQ(rounds_since_bonus, 0);
            EXPECT_EQ(StateName, "gra");
            EXPECT_EQ(substate, "przejscie obrazek");
        }
    }
}

TEST_F(Menus, InitGameStartsLevelOneForAnyOtherCursor) {
    // 99 and 106 lie just outside the codes 100 to 105 that the start-level menu hands over; the
    // others are plain menu cursors.
    for (int cursor : {0, 99, 106, 10}) {
        menu_cursor = cursor;
        // A level other than 0, so the check shows that the index was really written.
        level_index = 33;
        init_game_frame();
        EXPECT_EQ(level_index, 0) << cursor;
    }
}

// Starts from the Menus state and puts an open dialog over a game in progress, with "Yes"
// highlighted.
class QuitDialog : public Menus {
protected:
    void SetUp() override {
        Menus::SetUp();
        // save_exists() must reflect what the dialog did and not a file left over from before.
        std::remove((media_dir + "cont.tll").c_str());
        set_state(State::play, Drops::nothing);
        substate = "";
        quit_dialog_open = true;
        menu_cursor = 0;
        level_index = 6;
        player = {0, 4, 3, 3, 0, 0, 0, "none", "none"};
    }
};

TEST_F(QuitDialog, TextsAndUnderline) {
    for (int cursor : {0, 1}) {
        menu_cursor = cursor;
        frame(quit_dialog_frame);
        std::vector<Text> expected = {
            {(240 - text_width("Do you want quit?")) / 2, 100, "Do you want quit?", 0},
            {70, 130, "Yes", 0},
            {150, 130, "No", 0},
        };
        // The highlight is a row of dashes drawn as text 7 pixels below the answer, five for "Yes"
        // and three for "No", so it turns up as a fourth entry.
        if (cursor == 0) expected.push_back({70, 137, "-----", 0});
        if (cursor == 1) expected.push_back({150, 137, "---", 0});
        EXPECT_EQ(read_texts(), expected) << cursor;
    }
}

TEST_F(QuitDialog, KeysMoveWithinYesAndNo) {
    struct Step {
        int key;
        int cursor_after;
    } steps[] = {{39, 1}, {39, 1}, {40, 1}, {38, 1}, {37, 0}, {37, 0}, {39, 1}};
    for (const Step &s : steps) {
        frame(quit_dialog_frame, [&] { press(s.key); });
        EXPECT_EQ(menu_cursor, s.cursor_after) << s.key;
        // Released so that the next step counts as a new press and is not held back as a repeat.
        release(s.key);
    }
    // Moving the highlight neither answers the dialog nor writes a save.
    EXPECT_TRUE(quit_dialog_open);
    EXPECT_FALSE(save_exists());
}

TEST_F(QuitDialog, Choices) {
    struct Case {
        const char *what;
        int cursor;
        int key;          // device code, 0 for none
        int tap_x, tap_y;  // 0 for none
        // "Yes" writes the save and goes to the main menu; "No" just closes the dialog and leaves
        // the game state as it is.
        bool saves_and_leaves, closes;
        // Taps answer by position and do not move the highlight first, so the tap on "No" leaves
        // 0, while the key on "No" leaves 1 + 10 = 11.
        int cursor_after;
    } cases[] = {
        {"action on Yes", 0, 13, 0, 0, true, false, 0},
        {"soft key on Yes", 0, 112, 0, 0, true, false, 0},
        {"application button on Yes", 0, 196, 0, 0, true, false, 0},
        {"action on No", 1, 13, 0, 0, false, true, 11},
        {"tap on No while Yes is highlighted", 0, 0, 151, 131, false, true, 0},
        {"tap on Yes while No is highlighted", 1, 0, 71, 131, true, false, 0},
        {"tap on Yes's underline box", 0, 0, 78, 131, true, false, 0},
        {"same point without the underline", 1, 0, 78, 131, false, false, 1},
        {"tap between the answers", 0, 0, 120, 131, false, false, 0},
        {"down key", 0, 40, 0, 0, false, false, 0},
    };
    for (const Case &c : cases) {
        std::remove((media_dir + "cont.tll").c_str());
        reset_input();
        set_state(State::play, Drops::nothing);
        quit_dialog_open = true;
        menu_cursor = c.cursor;
        frame(quit_dialog_frame, [&] {
            // Zero means no such input in this case, so a case may use a key, a tap or neither.
            if (c.key) press(c.key);
            if (c.tap_x) tap(c.tap_x, c.tap_y);
        });
        EXPECT_EQ(save_exists(), c.saves_and_leaves) << c.what;
        EXPECT_EQ(StateName, c.saves_and_leaves ? "intro" : "gra") << c.what;
        // The dialog stays open just when the input gave no answer.
        EXPECT_EQ(quit_dialog_open, !(c.saves_and_leaves || c.closes)) << c.what;
        EXPECT_EQ(menu_cursor, c.cursor_after) << c.what;
        if (c.saves_and_leaves) {
            // The return goes straight to the menu's picture fade and not through init_intro.
            EXPECT_EQ(substate, "przejscie obrazek") << c.what;
        }
    }
}

// The key that opened the dialog never answers it, however long it is held
// past the hold-off: "Yes" needs a fresh press. Every key that opens it.
TEST_F(QuitDialog, TheKeyThatOpenedItNeverAnswersIt) {
    for (int code : {112, 113, 49, 51, 55, 57, 193, 196}) {
        SCOPED_TRACE(code);
        set_state(State::play);
        quit_dialog_open = false;
        // A leftover cursor value; opening the dialog must set it to 0.
        menu_cursor = 3;
        input_reset();
        press(code);  // held from here on
        // Four hold-off periods, long enough for a key that repeats to have answered several
        // times. The loop runs the steps by hand because the status bar has to be drawn before the
        // dialog.
        for (int frame = 0; frame < 4 * input.hold_off_frames; ++frame) {
            input_poll();
            // The status bar reads the key and opens the dialog, so the dialog handler already
            // runs in that same frame with the key still down.
            draw_status_bar();
            if (quit_dialog_open) quit_dialog_frame();
        }
        EXPECT_EQ(StateName, "gra");
        EXPECT_TRUE(quit_dialog_open);
        EXPECT_EQ(menu_cursor, 0) << "\"Yes\" highlighted, not chosen";
        EXPECT_FALSE(save_exists());
        // Let go and pressed again, the same key answers.
        release(code);
        // A poll between release and press lets the game see the key up; without it the new press
        // might look like the old one still held.
        input_poll();
        press(code);
        draw_status_bar();
        quit_dialog_frame();
        EXPECT_EQ(StateName, "intro");
        EXPECT_TRUE(save_exists());
        // The answer above wrote a save, and the next key code has to start without one.
        std::remove((media_dir + "cont.tll").c_str());
    }
}

// Frames of a screen that fades in and then waits for a key or a tap.
struct WaitingScreen {
    // One row per screen lets the same timing test run on all of them; enter() switches to the
    // screen and handler() draws one frame of it.
    const char *name;
    void (*enter)();
    void (*handler)();
    const char *state;
    int background;  // colour of the background picture
    const char *next;  // the state a key or a tap leads to
};

class Screens : public Menus {};

TEST_F(Screens, FadeThenWaitForANewKeyOrTap) {
    // A game that scored nothing enters no name and shows no table: the menu follows.
    const WaitingScreen screens[] = {
        {"rules", enter_howtoplay, howtoplay_frame, "howtoplay", 0x000080, "controls"},
        {"controls", enter_controls, controls_frame, "controls", 0x800080, "init_intro"},
        {"game over", enter_gameover, gameover_frame, "gameover", 0x000080, "init_intro"},
        {"final screen", enter_the_end, the_end_frame, "the_end", 0x008000, "init_intro"},
        {"high scores", enter_high_scores, high_scores_frame, "high_scores", 0x800080, "init_intro"},
    };
    struct Input {
        const char *what;
        // Input is given in exactly one frame, counted from 1 after entry.
        int at_frame;  // frame (from 1) of the input, 0 for none
        bool tap;
        // A key in frame 10 of the fade is remembered and acts in frame 27, the first frame after
        // the fade ends in 26. Input during the wait acts in its own frame.
        int leave_frame;  // 0: still waiting after 200 frames
    } inputs[] = {
        {"nothing", 0, false, 0},
        {"key during the fade", 10, false, 27},
        {"key while waiting", 40, false, 40},
        {"tap while waiting", 60, true, 60},
    };
    for (const WaitingScreen &s : screens) {
        for (const Input &in : inputs) {
            reset_input();
            // If entry did not clear this key, the "nothing" case would leave the screen as soon
            // as the fade ended.
            press(13);  // held from the screen before: entry clears it
            // Zero points keep the game-over and final screens from leading to name entry, so they
            // go back to the menu.
            score = 0;
            set_state(State::play, Drops::nothing);
            s.enter();
            EXPECT_EQ(StateName, s.state) << s.name;
            EXPECT_EQ(substate, "przejscie_1") << s.name;
            int left = 0;
            for (int f = 1; f <= 200 && !left; ++f) {
                frame(s.handler, [&] {
                    if (f == in.at_frame) {
                        if (in.tap)
                            tap(100, 100);
                        else
                            press(39);
                    }
                });
                // The fade takes fps steps and reports its end one frame later, so the empty phase
                // appears in frame 26.
                if (f == 26) {
                    EXPECT_EQ(substate, "") << s.name << ": the one-second fade is done";
                }
                if (StateName == s.next) left = f;
            }
            EXPECT_EQ(left, in.leave_frame) << s.name << ", " << in.what;
            if (!left) {
                // The mask drops the low four bits of each channel, so small rounding in the fade
                // or the pixel format does not matter.
                EXPECT_EQ(color_at(5, 5) & 0xf0f0f0, s.background & 0xf0f0f0) << s.name;
            }
        }
    }
}

// The sound notice is shown on the display over the frame, and the game's
// picture keeps no trace of it, for screens that do not redraw.
TEST_F(Screens, SoundNoticeIsShownAndLeavesNoTrace) {
    // A flat colour makes any stray pixel of the notice detectable.
    fill(screen, 0, 0, 128);
    std::vector<Uint32> before(static_cast<size_t>(screen->w * screen->h));
    for (int y = 0; y < screen->h; ++y)
        for (int x = 0; x < screen->w; ++x) before[y * screen->w + x] = color_at(x, y);
    auto display_strip_plain = [] {
        SDL_Surface *display = SDL_GetVideoSurface();
        SDL_Surface *saved = screen;
        // color_at() reads from the global screen, so the global is pointed at the display for the
        // count. It must be put back before returning, because the drawing code uses it too.
        screen = display;  // read the display's pixels with the fixture's reader
        int odd = 0;
        // Only the top 22 rows are examined, the strip in which the notice is looked for.
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < display->w; ++x) odd += (color_at(x, y) & 0xf0f0f0) != 0x000080;
        screen = saved;
        return odd == 0;
    };
    sound_notice = "Volume 5";
    // Two frames: the first call shows the notice, and the second brings the counter to 0 and
    // restores the strip.
    sound_notice_frames = 2;
    draw_sound_notice();
    EXPECT_FALSE(display_strip_plain()) << "the notice is on show";
    std::vector<Uint32> after(before.size());
    for (int y = 0; y < screen->h; ++y)
        for (int x = 0; x < screen->w; ++x) after[y * screen->w + x] = color_at(x, y);
    // All pixels are compared, so the notice must go to the display without passing through the
    // game's picture.
    EXPECT_EQ(after, before) << "the picture is as it was";
    draw_sound_notice();
    EXPECT_EQ(sound_notice_frames, 0);
    EXPECT_TRUE(display_strip_plain()) << "its last frame shows the picture without it";
    // With the counter at 0 a further call must leave the display alone.
    draw_sound_notice();
    EXPECT_TRUE(display_strip_plain());
}

TEST_F(Screens, RulesTexts) {
    enter_howtoplay();
    // Thirty frames, so the fade of 26 is over and the texts are those of the waiting screen.
    for (int f = 0; f < 30; ++f) frame(howtoplay_frame);
    std::vector<Text> texts = read_texts();
    // Each two spaces of the text end a line; the lines start at (4, 65), 14 apart.
    std::vector<std::string> lines;
    std::string text = rules_text;
    // Cuts the text at each double blank: "a  b" gives "a" and "b". The last piece has no blanks
    // behind it and ends the loop after being added.
    for (size_t start = 0;;) {
        size_t end = text.find("  ", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    // Seven lines put the last one at 65 + 14 * 6 = 149, clear of the prompt that starts at 240.
    ASSERT_EQ(lines.size(), 7u);
    std::vector<Text> expected;
    for (size_t i = 0; i < lines.size(); ++i) expected.push_back({4, 65 + 14 * static_cast<int>(i), lines[i], 1});
    const char *prompt[] = {"Press any key or", "click on the screen", "to continue"};
    for (int i = 0; i < 3; ++i) expected.push_back({(240 - text_width(prompt[i])) / 2, 240 + 14 * i, prompt[i], 1});
    EXPECT_EQ(texts, expected);
    // The font style is global, so a style left set here would change the texts of later screens.
    EXPECT_EQ(small_font.style, 0);
}

TEST_F(Screens, GameOverAndFinalScreenTexts) {
    // Both screens are expected to show the same texts, "Game Over" included.
    for (auto draw : {draw_gameover, draw_the_end}) {
        // Zero, several digits and a minus sign change the width of the number, which is aligned
        // to end at x = 200: a number 30 pixels wide starts at 170.
        for (int value : {0, 4711, -30}) {
            score = value;
            clear_screen();
            draw();
            std::string number = std::to_string(value);
            std::vector<Text> expected = {
                {(240 - text_width("Game Over")) / 2, 90, "Game Over", 0},
                {40, 162, "Score:", 1},
                {200 - text_width(number), 162, number, 1},
                {(240 - text_width("Press any key or")) / 2, 240, "Press any key or", 1},
                {(240 - text_width("click on the screen")) / 2, 254, "click on the screen", 1},
                {(240 - text_width("to continue")) / 2, 268, "to continue", 1},
            };
            EXPECT_EQ(read_texts(), expected) << value;
        }
    }
}

// The credits pages: three pictures written as files of the media folder.
class Credits : public Menus {
protected:
    void SetUp() override {
        Menus::SetUp();
        // Each page is one flat colour, so a single pixel is enough to tell which file is loaded.
        const std::pair<const char *, int> pages[] = {{"code.jpg", 0x800000}, {"gfx.jpg", 0x008000},
                                                      {"msx.jpg", 0x000080}};
        for (const auto &p : pages) {
            SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 24, 0xff0000, 0xff00, 0xff, 0);
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, p.second >> 16, (p.second >> 8) & 255, p.second & 255));
            // The files hold BMP data under .jpg names, so these tests depend on pictures being
            // recognised by content and not by extension.
            SDL_SaveBMP(s, (media_dir + p.first).c_str());
            SDL_FreeSurface(s);
            // The reverse table that page_loaded() uses to turn a colour back into a file name.
            colors[p.second] = p.first;
        }
        credits_picture.Load(media_dir.c_str(), "code.jpg", false, false);
    }

    // Names the loaded page from its first pixel, "" when there is no picture and "other" for an
    // unknown colour.
    std::string page_loaded() {
        if (!credits_picture.image) return "";
        SDL_Surface *img = credits_picture.image;
        SDL_LockSurface(img);
        Uint32 v = 0;
        std::memcpy(&v, img->pixels, img->format->BytesPerPixel);
        SDL_UnlockSurface(img);
        Uint8 r, g, b;
        SDL_GetRGB(v, img->format, &r, &g, &b);
        // Keeping the high four bits of each channel absorbs rounding from a pixel format
        // conversion; 0x80 passes through unchanged and still matches the table.
        int c = (r & 0xf0) << 16 | (g & 0xf0) << 8 | (b & 0xf0);
        return colors.count(c) ? colors[c] : "other";
    }

    // Runs the credits; returns, for each frame from 1, the substate at its end.
    std::vector<std::string> run(const std::function<void(int)> &input_at = nullptr) {
        enter_credits();
        // Entry 0 is the phase right after entry, so an index into this list is also a frame
        // number.
        std::vector<std::string> phases = {substate};
        // The limit of 2000 frames ends a run that does not leave; its last entry is then a phase
        // name and not "left", which the tests check.
        for (int f = 1; f <= 2000 && StateName == "credits"; ++f) {
            frame(credits_frame, input_at ? [&] { input_at(f); } : std::function<void()>());
            phases.push_back(StateName == "credits" ? substate : "left");
            // Recorded in the first counted frame of each wait, when the switch to another picture
            // has already happened.
            if (substate.compare(0, 4, "licz") == 0 && phase_count == 1) loaded[substate] = page_loaded();
        }
        return phases;
    }

    // First frame whose phase is the given one, and the last.
    static std::pair<int, int> span(const std::vector<std::string> &phases, const std::string &p) {
        // A phase that does not occur gives {-1, -1}. The length second - first + 1 used by the
        // tests assumes that a phase runs without a break.
        int first = -1, last = -1;
        for (int i = 0; i < static_cast<int>(phases.size()); ++i)
            if (phases[i] == p) {
                if (first < 0) first = i;
                last = i;
            }
        return {first, last};
    }

    std::map<int, std::string> colors;
    std::map<std::string, std::string> loaded;  // picture loaded when each wait began
};

TEST_F(Credits, PageTimingsWithoutInput) {
    std::vector<std::string> phases = run();
    ASSERT_EQ(phases.back(), "left");
    EXPECT_EQ(StateName, "init_intro");
    // Fades of fps steps are done on their 26th frame; the waits count from that frame.
    auto l1 = span(phases, "licz_1"), l2 = span(phases, "licz_2"), l3 = span(phases, "licz_3");
    // With fps = 25 the first wait covers frames 26 to 125, the second 151 to 300 and the third
    // 326 to 475, and the credits are left in frame 476.
    EXPECT_EQ(l1.first, fps + 1);
    EXPECT_EQ(l1.second - l1.first + 1, 4 * fps);      // the last counted frame starts the next fade
    EXPECT_EQ(l2.first, l1.second + 1 + fps);
    EXPECT_EQ(l2.second - l2.first + 1, 6 * fps);
    EXPECT_EQ(l3.first, l2.second + 1 + fps);
    EXPECT_EQ(l3.second - l3.first + 1, 6 * fps);
    EXPECT_EQ(static_cast<int>(phases.size()) - 1, l3.second + 1);
    // The following page is loaded as a wait begins, so the first wait already holds the second
    // picture. The third wait has no page after it and keeps msx.jpg.
    EXPECT_EQ(loaded["licz_1"], "gfx.jpg");
    EXPECT_EQ(loaded["licz_2"], "msx.jpg");
    EXPECT_EQ(loaded["licz_3"], "msx.jpg");
    // Leaving loads the first page again, ready for the next visit.
    EXPECT_EQ(page_loaded(), "code.jpg");
}

TEST_F(Credits, TapsAndKeysSkipTheWaits) {
    // A tap while each page waits (released a frame later) moves on at once.
    int taps = 0;
    std::vector<std::string> phases = run([&](int f) {
        // Taps once per wait, and just when the stylus is up, because a stylus still held would
        // not be a new tap.
        if (substate.compare(0, 4, "licz") == 0 && !input.stylus_down) {
            tap(50, 50);
            ++taps;
        } else if (input.stylus_down && f % 2 == 0) {
            input_event(InputEvent::stylus_up, 50, 50);
        }
    });
    ASSERT_EQ(phases.back(), "left");
    EXPECT_EQ(taps, 3);
    // Three fades of 26 frames and the last tap: the waits begin in frames 26, 52 and 78 and are
    // tapped away in 27, 53 and 79.
    EXPECT_EQ(static_cast<int>(phases.size()) - 1, 3 * (fps + 1) + 1);

    // A tap made and released during a fade is not counted; a key pressed
    // during a fade skips the following wait.
    std::vector<std::string> p2 = run([&](int f) {
        if (f == 5) tap(50, 50);
        if (f == 6) input_event(InputEvent::stylus_up, 50, 50);
        // Frame 140 falls inside the second fade, which lasts from 126 to 150 when the first wait
        // runs its full length; the assertions on f2 confirm it.
        if (f == 140) press(39);  // during the second fade
    });
    auto l1 = span(p2, "licz_1"), f2 = span(p2, "przejscie_2"), f3 = span(p2, "przejscie_3");
    // The tap in frame 5 was released before the fade ended, so the first wait still takes its
    // full time.
    EXPECT_EQ(l1.second - l1.first + 1, 4 * fps);
    ASSERT_LT(f2.first, 140);
    ASSERT_GT(f2.second, 140);
    // The second page's wait ends in the frame its fade is done.
    EXPECT_EQ(span(p2, "licz_2").first, -1);
    EXPECT_EQ(f3.first, f2.second + 1);
    // The key stays down but counts once: the third wait runs its whole length.
    EXPECT_EQ(span(p2, "licz_3").second - span(p2, "licz_3").first + 1, 6 * fps);
}

}  // namespace
