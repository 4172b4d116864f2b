// The options page and what it changes: the bindings of keys and pad buttons
// (a table of cases, the refused ones among them), the page worked by keys,
// taps and the pad through SDL's own queue and the real main pass, each
// value's effect, early turns on a crafted level, the name entry by pad, and
// the pad found after start.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/gamepad.h"
#include "app/input.h"
#include "app/loop.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "app/sound_keys.h"
#include "app/states.h"
#include "game/high_scores.h"
#include "game/player.h"
#include "game/reset.h"
#include "game/round.h"
#include "gfx/particles.h"
#include "gfx/video.h"
#include "platform/keys.h"
#include "res/audio.h"
#include "screens/controls.h"
#include "screens/high_scores.h"
#include "screens/intro.h"
#include "screens/options.h"
#include "tests/support/event_queue.h"
#include "tests/support/files.h"
#include "tests/support/game_runner.h"
#include "tests/support/play_fixture.h"
#include "tests/support/screen_fixture.h"

namespace {

bool has(const std::vector<int> &v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// ---- the bindings -------------------------------------------------------------

TEST(Bindings, EachBindingAsTheOptionsPageAsksIt) {
    struct Step {
        bool pad;
        int code;
        Action action;
        BindOutcome outcome;
        Action was;
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
        std::vector<std::pair<Action, int>> bound, unbound;  // keys (or buttons) the action has, or not, after
    } cases[] = {
        {"a free key is added to the action's",
         {{false, SDLK_F7, Action::up, BindOutcome::bound, Action::none}},
         {{Action::up, SDLK_F7}, {Action::up, SDLK_UP}, {Action::up, SDLK_w}},
         {}},
        {"a key of another action moves, the other keeps the rest",
         {{false, SDLK_SPACE, Action::pause, BindOutcome::moved, Action::choose}},
         {{Action::pause, SDLK_SPACE}, {Action::pause, SDLK_p}, {Action::choose, SDLK_RETURN}},
         {{Action::choose, SDLK_SPACE}}},
        {"a key of the action itself is taken off",
         {{false, SDLK_w, Action::up, BindOutcome::removed, Action::up}},
         {{Action::up, SDLK_UP}},
         {{Action::up, SDLK_w}}},
        {"choose keeps its last key",
         {{false, SDLK_KP_ENTER, Action::choose, BindOutcome::removed, Action::choose},
          {false, SDLK_SPACE, Action::choose, BindOutcome::removed, Action::choose},
          {false, SDLK_KP5, Action::choose, BindOutcome::removed, Action::choose},
          {false, SDLK_5, Action::choose, BindOutcome::removed, Action::choose},
          {false, SDLK_RETURN, Action::choose, BindOutcome::refused, Action::choose},
          {false, SDLK_RETURN, Action::up, BindOutcome::refused, Action::choose}},
         {{Action::choose, SDLK_RETURN}},
         {{Action::up, SDLK_RETURN}}},
        {"back keeps its last key",
         {{false, SDLK_BACKSPACE, Action::pause, BindOutcome::moved, Action::back},
          {false, SDLK_ESCAPE, Action::sound, BindOutcome::refused, Action::back}},
         {{Action::back, SDLK_ESCAPE}, {Action::pause, SDLK_BACKSPACE}},
         {{Action::sound, SDLK_ESCAPE}}},
        {"the Alt keys stay the window switch's",
         {{false, SDLK_LALT, Action::up, BindOutcome::refused, Action::ignore},
          {false, SDLK_RALT, Action::choose, BindOutcome::refused, Action::ignore}},
         {},
         {{Action::up, SDLK_LALT}}},
        {"full screen takes a key of its own; Alt+Return stays",
         {{false, SDLK_F12, Action::full_screen, BindOutcome::bound, Action::none}},
         {{Action::full_screen, SDLK_F12}, {Action::full_screen, SDLK_F11}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset_bindings();
        for (const Step &s : c.steps) {
            const BindResult r = s.pad ? bind_button(s.code, s.action) : bind_key(s.code, s.action);
            EXPECT_EQ(static_cast<int>(r.outcome), static_cast<int>(s.outcome)) << s.code;
            EXPECT_EQ(static_cast<int>(r.was), static_cast<int>(s.was)) << s.code;
        }
        for (const auto &[a, k] : c.bound) EXPECT_TRUE(has(keys_of(a), k)) << action_label(a) << " has " << k;
        for (const auto &[a, k] : c.unbound) EXPECT_FALSE(has(keys_of(a), k)) << action_label(a) << " lacks " << k;
    }
    // What the keys do is what the table now says.
    reset_bindings();
    bind_key(SDLK_SPACE, Action::pause);
    EXPECT_EQ(action_of_key(SDLK_SPACE, 0), Action::pause);
    EXPECT_EQ(action_of_key(SDLK_RETURN, KMOD_LALT), Action::full_screen) << "Alt+Return is still the switch";
    reset_bindings();
}

TEST(Bindings, ThePadsButtonsAndItsWalk) {
    reset_bindings();
    pad_walk = PadWalk::hat_and_stick;
    EXPECT_EQ(buttons_of(Action::choose), std::vector<int>{0});
    EXPECT_EQ(action_of_pad_button(2), Action::options) << "the third button opens the options";
    EXPECT_EQ(action_of_pad_button(6), Action::soft2) << "the buttons no row names";
    EXPECT_EQ(bind_button(0, Action::pause).outcome, BindOutcome::refused) << "choose keeps a button";
    EXPECT_EQ(bind_button(6, Action::back).outcome, BindOutcome::bound) << "a button of the catch-all gets a row";
    EXPECT_EQ(action_of_pad_button(6), Action::back);
    EXPECT_EQ(bind_button(6, Action::pause).outcome, BindOutcome::moved) << "the pad needs no back button";
    EXPECT_EQ(bind_button(1, Action::choose).outcome, BindOutcome::moved);
    EXPECT_EQ(bind_button(0, Action::pause).outcome, BindOutcome::moved) << "choose has button 1 now";
    EXPECT_EQ(action_of_pad_button(0), Action::pause);
    // Keys and buttons are put back each on their own.
    bind_key(SDLK_F7, Action::up);
    reset_pad_bindings();
    EXPECT_EQ(action_of_pad_button(0), Action::choose);
    EXPECT_TRUE(has(keys_of(Action::up), SDLK_F7)) << "the pad's defaults leave the keys";
    reset_key_bindings();
    EXPECT_FALSE(has(keys_of(Action::up), SDLK_F7));
}

TEST(Bindings, LinesForThePreferencesComeBackAsTheyWere) {
    reset_bindings();
    pad_walk = PadWalk::hat_and_stick;
    EXPECT_TRUE(binding_lines().empty()) << "the game's own bindings write nothing";
    bind_key(SDLK_SPACE, Action::pause);
    bind_key(SDLK_w, Action::up);
    bind_key(SDLK_F7, Action::scores);
    bind_key(SDLK_h, Action::scores);
    bind_button(4, Action::back);
    pad_walk = PadWalk::stick2;
    const std::vector<std::string> lines = binding_lines();
    std::map<Action, std::vector<int>> keys, buttons;
    for (Action a : {Action::up, Action::choose, Action::pause, Action::scores, Action::back}) {
        keys[a] = keys_of(a);
        buttons[a] = buttons_of(a);
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "keys.scores " + std::to_string(SDLK_F7)), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "pad.walk 3"), lines.end());
    reset_bindings();
    pad_walk = PadWalk::hat_and_stick;
    for (const std::string &l : lines) EXPECT_TRUE(apply_binding_line(l)) << l;
    for (const auto &[a, v] : keys) EXPECT_EQ(keys_of(a), v) << action_label(a);
    for (const auto &[a, v] : buttons) EXPECT_EQ(buttons_of(a), v) << action_label(a);
    EXPECT_EQ(pad_walk, PadWalk::stick2);
    EXPECT_EQ(binding_lines(), lines);

    // Lines that cannot be taken change nothing.
    reset_bindings();
    pad_walk = PadWalk::hat_and_stick;
    for (const char *bad : {"keys.choose -", "keys.back -", "pad.choose -", "keys.nothing 5", "keys.up 99999",
                            "keys.up w", "keys.up", "keys.up " "307", "pad.up 300", "pad.walk 4", "pad.walk 1 2",
                            "keys.up -1"}) {
        EXPECT_FALSE(apply_binding_line(bad)) << bad;
        EXPECT_TRUE(binding_lines().empty()) << bad;
    }
    EXPECT_TRUE(apply_binding_line("keys.scores -")) << "an action may have no key";
    EXPECT_TRUE(keys_of(Action::scores).empty());
    reset_bindings();
}

// Which of the pad's controls walk, as the pad's part of the page sets it.
TEST(Bindings, TheWalkChoosesTheHatOrAStick) {
    struct Case {
        PadWalk walk;
        bool hat, stick1, stick2;
    } cases[] = {
        {PadWalk::hat_and_stick, true, true, false},
        {PadWalk::hat, true, false, false},
        {PadWalk::stick1, false, true, false},
        {PadWalk::stick2, false, false, true},
    };
    input_focus = window_active = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.walk));
        pad_walk = c.walk;
        input_reset();
        pad_reset();
        pad_hat(SDL_HAT_RIGHT);
        EXPECT_EQ(input.keys[key_right], c.hat ? 1 : 0) << "the hat";
        pad_hat(SDL_HAT_CENTERED);
        pad_axis(0, 30000);
        EXPECT_EQ(input.keys[key_right], c.stick1 ? 1 : 0) << "the first stick";
        pad_axis(0, 0);
        pad_axis(3, -30000);
        EXPECT_EQ(input.keys[key_up], c.stick2 ? 1 : 0) << "the second stick";
        pad_axis(3, 0);
        EXPECT_EQ(input.keys[key_up] + input.keys[key_right], 0) << "all let go";
    }
    pad_walk = PadWalk::hat_and_stick;
    pad_reset();
}

// ---- the page -------------------------------------------------------------------

// Row 8: a corridor from x 2 to x 6 with openings up at x 3 and x 5.
const std::vector<std::string> maze = {
    "###############", "#1............#", "###############", "###############", "###############",
    "###############", "##.#.##########", "#Paaaa#########", "###############", "###############",
    "###############", "###############", "############0##", "###############", "###############",
};

class Options : public ::testing::Test {
protected:
    void SetUp() override {
        video_fullscreen = false;
        screen_fixture::open_screen(1);
        fast_frames = true;
        input_focus = window_active = true;
        running = true;
        reset_game();
        reset_bindings();
        pad_walk = PadWalk::hat_and_stick;
        preferences = Preferences();
        set_sound_levels(10, 10, false);
        menu_cursor = 0;
        set_period(40);
        input_reset();
        event_pump_reset();
        drain_events();
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        capture = InputCapture();
        reset_bindings();
        pad_walk = PadWalk::hat_and_stick;
        preferences = Preferences();
        free_score_popups();
        screen_fixture::remove_media_dir();
        drain_events();
    }

    void pass_with(const SDL_Event &e) {
        drain_events();
        push_event(e);
        main_pass();
    }
    void pass() {
        drain_events();
        main_pass();
    }
    // A key pressed and let go, and frames enough for the hold-off.
    void tap_key(SDLKey k) {
        pass_with(key(true, k));
        pass_with(key(false, k));
    }
    void tap_button(int b) {
        pass_with(button(b, true));
        pass_with(button(b, false));
    }
    // A tap on the page's line i, `dy` design pixels below its top.
    void tap_line(int i, int dy = 10, int x = 120) {
        pass_with(mouse(true, x, options_top + i * options_line_height + dy));
        pass_with(mouse(false, x, options_top + i * options_line_height + dy));
    }
    void to_live_menu() {
        set_state(State::init_intro, Drops::nothing);
        for (int i = 0; i < 100 && !(current_state() == State::intro && substate == "intro"); ++i) pass();
        ASSERT_EQ(substate, "intro");
    }
    void until_page_live() {
        for (int i = 0; i < 100 && substate == "przejscie_1"; ++i) pass();
        ASSERT_EQ(StateName, "options");
    }
    // The line of the main part that reads `label`.
    int line_of(const char *label) {
        pass();
        std::vector<screen_fixture::Text> texts = screen_fixture::read_texts();
        for (const auto &t : texts)
            if (t.text == label) return (t.y - options_top) / options_line_height;
        ADD_FAILURE() << "no line " << label;
        return 0;
    }
    void go_to_line(int i) {
        while (options_line < i) tap_key(SDLK_DOWN);
        while (options_line > i) tap_key(SDLK_UP);
    }

    void start_play(const std::vector<std::string> &rows = maze) {
        using namespace play_fixture;
        reset_game_state();
        load_maze(rows);
        set_kind(0, 1);
        set_kind(1, 9);
        place_figures();
        fruits_left = count_fruits();
        start_exit_smoke(exit_smoke, 0, 0);
        start_player_sparks(player_sparks, 0, 0);
        set_period(40);
        input_reset();
        event_pump_reset();
        set_state(State::play, Drops::nothing);
        substate = "";
    }
};

TEST_F(Options, OpenedByOFromTheMenuAndWorkedByKeys) {
    to_live_menu();
    tap_key(SDLK_o);
    until_page_live();
    EXPECT_EQ(options_part, OptionsPart::main);
    // Every line, with its value, in the small font; the pointer on the first.
    pass();
    std::vector<screen_fixture::Text> texts = screen_fixture::read_texts();
    for (const char *label :
         {"Music", "Effects", "Sound", "Full screen", "Window", "Early turns", "Demo", "Keys", "Pad", "Back"})
        EXPECT_NE(screen_fixture::find_text(texts, label).x, -1) << label;
    EXPECT_NE(screen_fixture::find_text(texts, "fitted").x, -1);

    // Music: left steps down and stops at 0; effects keep theirs.
    go_to_line(line_of("Music"));
    for (int i = 0; i < 12; i++) tap_key(SDLK_LEFT);
    EXPECT_EQ(music_level, 0);
    EXPECT_EQ(effects_level, 10);
    EXPECT_EQ(music_volume, 0);
    EXPECT_GT(sound_volume, 0);
    tap_key(SDLK_RIGHT);
    tap_key(SDLK_RIGHT);
    EXPECT_EQ(music_level, 2);
    EXPECT_EQ(preferences.volume, 2) << "kept at once";
    EXPECT_EQ(preferences.effects_volume, 10);
    // Effects: choose steps up and wraps round.
    go_to_line(line_of("Effects"));
    tap_key(SDLK_RETURN);
    EXPECT_EQ(effects_level, 0) << "10 wraps round to 0";
    EXPECT_EQ(sound_volume, 0);
    // Sound off and on.
    go_to_line(line_of("Sound"));
    tap_key(SDLK_RETURN);
    EXPECT_TRUE(sound_muted);
    EXPECT_TRUE(preferences.mute);
    tap_key(SDLK_RETURN);
    EXPECT_FALSE(sound_muted);
    // M and the volume keys still work, on both.
    tap_key(SDLK_PLUS);
    EXPECT_EQ(music_level, 3);
    EXPECT_EQ(effects_level, 3) << "+ takes both one step above the louder";
    // Early turns.
    go_to_line(line_of("Early turns"));
    tap_key(SDLK_RETURN);
    EXPECT_TRUE(preferences.early_turns);
    // The title screen's demo: choose turns it off, left and right turn it over.
    go_to_line(line_of("Demo"));
    tap_key(SDLK_RETURN);
    EXPECT_FALSE(preferences.demo_enabled);
    tap_key(SDLK_RIGHT);
    EXPECT_TRUE(preferences.demo_enabled);
    tap_key(SDLK_LEFT);
    EXPECT_FALSE(preferences.demo_enabled);

    // The keys: choose "Up", press F7, and F7 walks up.
    go_to_line(line_of("Keys"));
    tap_key(SDLK_RETURN);
    EXPECT_EQ(options_part, OptionsPart::keys);
    EXPECT_EQ(options_line, 0);
    tap_key(SDLK_RETURN);
    EXPECT_TRUE(capture.waiting);
    tap_key(SDLK_F7);
    EXPECT_FALSE(capture.waiting);
    EXPECT_TRUE(has(keys_of(Action::up), SDLK_F7));
    EXPECT_EQ(options_notice, "F7: Up");
    EXPECT_EQ(options_line, 0) << "the key bound moved nothing else";
    // Space is moved from Choose to Down, with a notice.
    tap_key(SDLK_DOWN);
    tap_key(SDLK_RETURN);
    tap_key(SDLK_SPACE);
    EXPECT_EQ(options_notice, "Space moved from Choose");
    EXPECT_EQ(action_of_key(SDLK_SPACE, 0), Action::down);
    // Escape is refused for Down: back would have Backspace still, so it moves; then Backspace is refused.
    tap_key(SDLK_RETURN);
    tap_key(SDLK_ESCAPE);
    EXPECT_EQ(options_notice, "Escape moved from Back");
    tap_key(SDLK_RETURN);
    tap_key(SDLK_BACKSPACE);
    EXPECT_EQ(options_notice, "Back needs a key");
    EXPECT_EQ(action_of_key(SDLK_BACKSPACE, 0), Action::back);
    EXPECT_EQ(preferences.bindings, binding_lines()) << "kept at once";
    // Defaults, then Backspace goes back to the main part and once more to the menu.
    go_to_line(12);
    tap_key(SDLK_RETURN);
    EXPECT_EQ(action_of_key(SDLK_SPACE, 0), Action::choose);
    EXPECT_TRUE(preferences.bindings.empty());
    tap_key(SDLK_BACKSPACE);
    EXPECT_EQ(options_part, OptionsPart::main);
    EXPECT_EQ(options_line, line_of("Keys")) << "the pointer on the line that opened the part";
    tap_key(SDLK_ESCAPE);
    for (int i = 0; i < 5; i++) pass();
    EXPECT_EQ(StateName, "intro");
}

TEST_F(Options, EveryLineIsATapTargetTwentyDesignPixelsHigh) {
    to_live_menu();
    // The corner caption opens the page.
    pass_with(mouse(true, 230, 310));
    pass_with(mouse(false, 230, 310));
    until_page_live();
    const int music = line_of("Music"), sound = line_of("Sound"), demo = line_of("Demo"), keys = line_of("Keys");
    // Both edges of a line hit it: its top pixel and its last.
    tap_line(music, 0, 200);
    EXPECT_EQ(music_level, 10) << "the right half steps up, and 10 is the top";
    tap_line(music, options_line_height - 1, 30);
    EXPECT_EQ(music_level, 9) << "the left half steps down";
    EXPECT_EQ(options_line, music);
    tap_line(sound, 0);
    EXPECT_TRUE(sound_muted);
    tap_line(sound, options_line_height - 1);
    EXPECT_FALSE(sound_muted);
    EXPECT_EQ(options_line, sound);
    tap_line(demo, options_line_height - 1, 30);
    EXPECT_FALSE(preferences.demo_enabled) << "a tap on either half turns the demo over";
    bool shown_off = false;
    for (const auto &t : screen_fixture::read_texts())
        shown_off |= t.text == "off" && (t.y - options_top) / options_line_height == demo;
    EXPECT_TRUE(shown_off) << "the line reads off";
    tap_line(demo, 0, 200);
    EXPECT_TRUE(preferences.demo_enabled);
    // A part and back, by taps; a tap while waiting for a key gives up.
    tap_line(keys);
    EXPECT_EQ(options_part, OptionsPart::keys);
    tap_line(4);
    EXPECT_TRUE(capture.waiting);
    tap_line(4);
    EXPECT_FALSE(capture.waiting);
    EXPECT_EQ(options_notice, "Nothing changed");
    tap_line(13);
    EXPECT_EQ(options_part, OptionsPart::main);
    tap_line(line_of("Back"));
    for (int i = 0; i < 5; i++) pass();
    EXPECT_EQ(StateName, "intro");
}

TEST_F(Options, WorkedByThePad) {
    to_live_menu();
    tap_button(2);
    until_page_live();
    const int pad = line_of("Pad");
    for (int i = 0; i < pad; i++) {
        pass_with(hat(SDL_HAT_DOWN));
        pass_with(hat(SDL_HAT_CENTERED));
    }
    EXPECT_EQ(options_line, pad);
    tap_button(0);
    EXPECT_EQ(options_part, OptionsPart::pad);
    // Walk: the hat alone, by right; then the stick no longer walks.
    pass_with(hat(SDL_HAT_RIGHT));
    pass_with(hat(SDL_HAT_CENTERED));
    EXPECT_EQ(pad_walk, PadWalk::hat);
    EXPECT_NE(std::find(preferences.bindings.begin(), preferences.bindings.end(), "pad.walk 1"),
              preferences.bindings.end());
    // Pause (line 3): button 5 pauses from now on.
    for (int i = 0; i < 3; i++) {
        pass_with(hat(SDL_HAT_DOWN));
        pass_with(hat(SDL_HAT_CENTERED));
    }
    tap_button(0);
    EXPECT_TRUE(capture.waiting);
    EXPECT_TRUE(capture.pad);
    pass_with(key(true, SDLK_F7));
    EXPECT_TRUE(capture.waiting) << "a key is no button";
    pass_with(key(false, SDLK_F7));
    tap_button(5);
    EXPECT_FALSE(capture.waiting);
    EXPECT_EQ(action_of_pad_button(5), Action::pause);
    EXPECT_EQ(options_notice, "Button 6: Pause");
    EXPECT_EQ(options_line, 3) << "the button caught did nothing else";
    // The part's last line goes back.
    const int back = 12;
    for (int i = 3; i < back; i++) {
        pass_with(hat(SDL_HAT_DOWN));
        pass_with(hat(SDL_HAT_CENTERED));
    }
    tap_button(0);
    EXPECT_EQ(options_part, OptionsPart::main);
}

TEST_F(Options, FromThePauseAndBackToIt) {
    start_play();
    pass();
    tap_key(SDLK_p);
    ASSERT_TRUE(play_paused);
    const int x = player.tile_x;
    tap_key(SDLK_o);
    until_page_live();
    tap_key(SDLK_ESCAPE);
    EXPECT_EQ(StateName, "gra");
    EXPECT_EQ(substate, "");
    EXPECT_TRUE(play_paused) << "the pause still holds";
    // A tap on the pause's options line opens the page too.
    pass_with(mouse(true, 120, 150));
    pass_with(mouse(false, 120, 150));
    until_page_live();
    EXPECT_TRUE(options_over_play());
    tap_key(SDLK_ESCAPE);
    tap_key(SDLK_p);
    EXPECT_FALSE(play_paused);
    EXPECT_EQ(player.tile_x, x);
    // O does nothing in play that is not paused.
    tap_key(SDLK_o);
    EXPECT_EQ(StateName, "gra");
}

// The controls page lists the keys as bound once they are not the game's own.
TEST_F(Options, TheControlsPageShowsTheKeysAsBound) {
    screen_fixture::clear_screen();
    draw_controls();
    std::vector<screen_fixture::Text> texts = screen_fixture::read_texts();
    EXPECT_NE(screen_fixture::find_text(texts, "Arrows, W A S D: walk, menus").x, -1) << "the game's own keys";
    bind_key(SDLK_F7, Action::up);
    bind_key(SDLK_SPACE, Action::pause);
    screen_fixture::clear_screen();
    draw_controls();
    texts = screen_fixture::read_texts();
    EXPECT_EQ(screen_fixture::find_text(texts, "Arrows, W A S D: walk, menus").x, -1);
    // Two actions a line, each with its first key.
    for (const char *shown : {"Up: F7", "Down: Down", "Pause: Space", "Sound: M", "Options: O"})
        EXPECT_NE(screen_fixture::find_text(texts, shown).x, -1) << shown;
    EXPECT_NE(screen_fixture::find_text(texts, "Tap items; tap a maze edge").x, -1) << "the mouse's lines stay";
}

// Early turns on the crafted corridor: up is pressed for one frame during the
// step from x 2 to x 3, where up is open, and let go before the figure arrives.
TEST_F(Options, EarlyTurnsKeepATurnPressedDuringAStep) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "early turns on" : "early turns off");
        preferences.early_turns = on;
        start_play();
        pass_with(key(true, SDLK_RIGHT));
        pass_with(key(false, SDLK_RIGHT));
        ASSERT_EQ(player.move_dir, "right");
        pass();
        pass_with(key(true, SDLK_UP));
        pass_with(key(false, SDLK_UP));
        EXPECT_EQ(early_turn, on ? "up" : "none");
        for (int f = 0; f < 12; f++) pass();
        const std::string path = media_dir + "early.dump";
        write_dump(path.c_str());
        Dump d = read_dump(path);
        if (on) {
            EXPECT_EQ(d["player.tile_x"], "3") << "the turn taken at the next tile";
            EXPECT_EQ(d["player.tile_y"], "7");
        } else {
            EXPECT_EQ(d["player.tile_x"], "3") << "one step, then it stands";
            EXPECT_EQ(d["player.tile_y"], "8") << "the turn was lost";
        }
        EXPECT_EQ(d["early_turn"], "none") << "forgotten once taken";
    }
    // Kept past a tile where it is not open while a key walks on.
    preferences.early_turns = true;
    start_play({"###############", "#1............#", "###############", "###############", "###############",
                "###############", "#####.#########", "#Paaaa#########", "###############", "###############",
                "###############", "###############", "############0##", "###############", "###############"});
    pass_with(key(true, SDLK_RIGHT));
    pass();
    pass_with(key(true, SDLK_UP));
    pass_with(key(false, SDLK_UP));
    for (int f = 0; f < 60 && player.tile_y == 8; f++) pass();
    EXPECT_EQ(player.tile_x, 6) << "up taken at x 6, the first tile open upwards";
    EXPECT_EQ(player.tile_y, 7);
    pass_with(key(false, SDLK_RIGHT));
}

TEST_F(Options, ThePadTypesAName) {
    score = 999999;
    enter_name_entry();
    for (int i = 0; i < 100 && substate == "przejscie_1"; ++i) pass();
    ASSERT_EQ(StateName, "high_score_name");
    pass_with(hat(SDL_HAT_UP));  // the login name gives way to an A
    pass_with(hat(SDL_HAT_CENTERED));
    EXPECT_EQ(typed_name, "A");
    pass_with(hat(SDL_HAT_UP));
    pass_with(hat(SDL_HAT_CENTERED));
    EXPECT_EQ(typed_name, "B");
    pass_with(hat(SDL_HAT_RIGHT));
    pass_with(hat(SDL_HAT_CENTERED));
    pass_with(hat(SDL_HAT_DOWN));  // a new letter from the end of the list
    pass_with(hat(SDL_HAT_CENTERED));
    EXPECT_EQ(typed_name, "B9");
    pass_with(hat(SDL_HAT_LEFT));
    pass_with(hat(SDL_HAT_CENTERED));
    pass_with(hat(SDL_HAT_DOWN));
    pass_with(hat(SDL_HAT_CENTERED));
    EXPECT_EQ(typed_name, "A9");
    // Typing W is a letter, not up.
    pass_with(key(true, SDLK_w));
    pass_with(key(false, SDLK_w));
    EXPECT_EQ(typed_name, "A9w");
    tap_button(0);
    EXPECT_EQ(StateName, "high_scores");
    ASSERT_GE(high_score_new, 0);
    EXPECT_EQ(high_scores[high_score_new].name, "A9w");
}

// ---- the pad found after start ---------------------------------------------------

int fake_pads = 0;
bool fake_open = false;
int fake_looks = 0;

TEST_F(Options, APadPluggedInIsFoundWithinTwoSecondsAndOnePulledOutLeavesTheKeyboard) {
    fake_pads = 0;
    fake_open = false;
    fake_looks = 0;
    set_pad_devices({[] { ++fake_looks; return fake_pads; }, [] { return fake_open = true; },
                     [] { return fake_pads > 0; }, [] { fake_open = false; }});
    pad_watch(0);
    EXPECT_FALSE(pad_is_open());
    for (unsigned t = 40; t < 6000; t += 40) pad_watch(t);
    EXPECT_EQ(fake_looks, 3) << "at most one look every two seconds while none is open";
    // Plugged in at 6.1 s: found by 8.1 s.
    fake_pads = 1;
    unsigned found = 0;
    for (unsigned t = 6100; t < 9000 && !found; t += 40) {
        pad_watch(t);
        if (pad_is_open()) found = t;
    }
    ASSERT_NE(found, 0u);
    EXPECT_LE(found - 6100, pad_look_ms);
    EXPECT_TRUE(fake_open);
    // Pulled out while the hat holds down: the key is let go and the keyboard plays on.
    pad_hat(SDL_HAT_DOWN);
    ASSERT_EQ(input.keys[key_down], 1);
    fake_pads = 0;
    for (unsigned t = found; t <= found + pad_look_ms; t += 40) pad_watch(t);
    EXPECT_FALSE(pad_is_open());
    EXPECT_FALSE(fake_open);
    EXPECT_EQ(input.keys[key_down], 0);
    EXPECT_EQ(sound_notice, "Pad gone: the keyboard plays");
    set_pad_devices({nullptr, nullptr, nullptr, nullptr});
}

// Looking for a pad again starts SDL's joystick part afresh; done at most
// every two seconds, it must fit in a frame with room to spare.
TEST_F(Options, LookingForAPadCostsLittleOfAFrame) {
    set_pad_devices({nullptr, nullptr, nullptr, nullptr});
    double worst = 0;
    for (unsigned t = 0; t < 10 * pad_look_ms; t += pad_look_ms) {
        const auto from = std::chrono::steady_clock::now();
        pad_watch(t);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
        worst = std::max(worst, ms);
    }
    std::printf("looking for a pad: %.3f ms at worst of ten looks\n", worst);
    RecordProperty("pad_look_worst_us", static_cast<int>(worst * 1000));
    EXPECT_LT(worst, 10.0) << "a quarter of a 40 ms frame, on a busy machine";
    pad_close();
}

}  // namespace
