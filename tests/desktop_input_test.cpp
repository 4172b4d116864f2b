// The desktop around the game: the window / full-screen switch, the gamepad,
// play standing still while the window is in the background, and the audio
// buffer. Every event goes through SDL's own queue and the real input poll.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/desktop_input.h"
#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/gamepad.h"
#include "app/input.h"
#include "app/loop.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/states.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/reset.h"
#include "game/round.h"
#include "gfx/fade.h"
#include "gfx/particles.h"
#include "gfx/video.h"
#include "screens/intro.h"
#include "tests/support/event_queue.h"
#include "tests/support/game_runner.h"
#include "tests/support/play_fixture.h"
#include "tests/support/screen_fixture.h"

namespace {

using screen_fixture::packed;

// ---- pictures -------------------------------------------------------------

// A fingerprint of every pixel of a surface.
uint64_t picture_hash(SDL_Surface *s) {
    // Each byte is mixed in by xor and then multiplied, so the order of the bytes counts and a
    // shifted picture gives another value. The product wraps at 64 bits, which is well defined for
    // an unsigned type.
    uint64_t h = 1469598103934665603ull;
    SDL_LockSurface(s);
    // Only the visible bytes of a row are mixed in. The pitch can be longer than the row, and the
    // padding is no part of the picture: 240 pixels of 16 bits are 480 bytes whatever the pitch.
    // Hashing the padding could make equal pictures differ.
    const int row = s->w * s->format->BytesPerPixel;
    for (int y = 0; y < s->h; y++) {
        const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + y * s->pitch;
        for (int i = 0; i < row; i++) h = (h ^ p[i]) * 1099511628211ull;
    }
    SDL_UnlockSurface(s);
    return h;
}

// Stripes and a gradient, so that a cleared or shifted picture shows.
void paint_pattern(SDL_Surface *s, int seed) {
    for (int y = 0; y < s->h; y += 8)
        for (int x = 0; x < s->w; x += 8) {
            // Tiles of 8 x 8 pixels, their colours wrapping at 256: y 88 gives green 264, stored
            // as 8. The seed moves red by 1 only, which a 16-bit surface can round away, but blue
            // by 40, which it keeps. Pictures of neighbouring seeds therefore stay distinct.
            SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), 8, 8};
            SDL_FillRect(s, &r,
                         SDL_MapRGB(s->format, static_cast<Uint8>(x + seed), static_cast<Uint8>(y * 3),
                                    static_cast<Uint8>((x ^ y) + 40 * seed)));
        }
}

// The dump without the count of polls, which every frame changes.
std::map<std::string, std::string> dump_now(const std::string &path) {
    // The state goes through the file so that tests compare the text the game itself writes. The
    // file is removed after reading, so a later dump that failed to write could not be mistaken
    // for a fresh one.
    write_dump(path.c_str());
    std::map<std::string, std::string> d = read_dump(path);
    std::remove(path.c_str());
    d.erase("polls");
    return d;
}

// The dump without the lines of the window mode itself.
std::map<std::string, std::string> game_state(const std::string &path) {
    // Used where a run with mode switches is compared with one without. These two lines are bound
    // to differ there; any other difference is a real change of the game.
    std::map<std::string, std::string> d = dump_now(path);
    d.erase("video_fullscreen");
    d.erase("screen_fullscreen");
    return d;
}

// ---- fixture --------------------------------------------------------------

// Row 8: the player at x 2 with fruit to the right, the exit at x 6; slot 1
// walks row 2, slot 0 is shut in.
const std::vector<std::string> maze = {
    "###############", "#1............#", "###############", "###############", "###############",
    "###############", "###############", "#Paa.E#########", "###############", "###############",
    "###############", "###############", "############0##", "###############", "###############",
};

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        video_fullscreen = false;
        screen_fixture::open_screen(1);
        if (screen_is_fullscreen()) toggle_fullscreen();
        fast_frames = true;
        input_focus = window_active = true;
        landscape = false;
        rotate_keys = 0;
        running = true;
        reset_game();
        menu_cursor = 0;
        set_period(40);
        input_reset();
        event_pump_reset();
        drain_events();
        testing::internal::CaptureStderr();  // pictures the fixture leaves out are reported
    }
    void TearDown() override {
        stderr_text = testing::internal::GetCapturedStderr();
        free_score_popups();
        screen_fixture::remove_media_dir();
        drain_events();
    }

    // A level in play, as the round tests set it up.
    void start_play() {
        using namespace play_fixture;
        reset_game_state();
        load_maze(maze);
        set_kind(0, 1);
        set_kind(1, 9);
        place_figures();
        fruits_left = count_fruits();
        start_exit_smoke(exit_smoke, 0, 0);
        start_player_sparks(player_sparks, 0, 0);
        unlocked_levels = 5;
        for (int k = 0; k < 10; k++) {
            kind_speed[k] = skill_sets[2].speed[k];
            kind_chase[k] = skill_sets[2].chase[k];
        }
        set_period(40);
        input_reset();
        event_pump_reset();
        set_state(State::play, Drops::nothing);
        substate = "";
        seed_random(7);
    }

    // The main menu, live after its fade.
    void open_main_menu() {
        init_intro_frame();
        // The fade is run frame by frame until the menu names itself in substate. The limit of 100
        // frames turns a fade that never ends into a failed assertion instead of a test that
        // hangs. The assertion leaves only this helper, and the calling test goes on.
        for (int i = 0; i < 100 && substate != "intro"; ++i) {
            input_poll();
            intro_frame();
        }
        ASSERT_EQ(substate, "intro");
    }

    // One main-loop pass of the menu with this event queued for its poll.
    void menu_frame(const SDL_Event &e) {
        // One poll may leave later events for the next frame, so the queue is emptied first and
        // this event is the one the poll meets. The menu's frame is called directly instead of
        // through main_pass, so once a button has changed StateName the new screen does not run,
        // and the test sees just what the menu did.
        drain_events();
        push_event(e);
        input_poll();
        screen_fixture::clear_screen();
        intro_frame();
    }

    // One main-loop pass with this event queued for its poll.
    void pass_with(const SDL_Event &e) {
        drain_events();
        push_event(e);
        main_pass();
    }
    void pass() {
        // Emptied even when no event is wanted, so that nothing SDL queued by itself gets into a
        // run that is compared with another.
        drain_events();
        main_pass();
    }

    // The name is joined without a separator, so media_dir has to end in a slash for the dump to
    // land inside the folder.
    std::string dump_path() const { return media_dir + "state.txt"; }
    std::string stderr_text;
};

// ---- window and full screen -----------------------------------------------

TEST_F(Desktop, SwitchKeysToggleTheModeAndNeverReachTheGame) {
    struct Case {
        const char *what;
        SDLKey sym;
        int mod;
        bool switches;
    };
    const Case cases[] = {
        {"F11", SDLK_F11, KMOD_NONE, true},
        {"F11 with Alt", SDLK_F11, KMOD_LALT, true},
        {"left Alt + Return", SDLK_RETURN, KMOD_LALT, true},
        {"right Alt + Return", SDLK_RETURN, KMOD_RALT, true},
        {"Alt + keypad Enter", SDLK_KP_ENTER, KMOD_LALT, true},
        {"Return alone", SDLK_RETURN, KMOD_NONE, false},
        {"Ctrl + Return", SDLK_RETURN, KMOD_LCTRL, false},
        {"Alt + right arrow", SDLK_RIGHT, KMOD_LALT, false},
    };
    for (const Case &c : cases) {
        input_reset();
        event_pump_reset();
        // Marks that no row of the table produces itself: the rows give other keys than key_up and
        // key_left. If a mark is still there after the poll, the event was kept from the game; if
        // it has changed, the event came through.
        input.keys[key_up] = 1;  // a key held in the game
        input.last_key_down = key_up;
        input.last_key_up = key_left;
        const bool before = screen_is_fullscreen();
        poll_with(key(true, c.sym, c.mod));
        EXPECT_EQ(screen_is_fullscreen(), c.switches ? !before : before) << c.what;
        EXPECT_EQ(video_fullscreen, screen_is_fullscreen()) << c.what;
        if (c.switches) {
            EXPECT_EQ(input.last_key_down, key_up) << c.what << ": the switch reached the game";
            for (int k = 0; k < 1000; k++) {
                if (k == key_up) continue;
                ASSERT_EQ(input.keys[k], 0) << c.what << " set key " << k;
            }
            // A hold-off runs: a release that reached the game would end it.
            hold_input();
            // The release carries no modifier, as when Alt is let go first, so for Return it can
            // be told as the switch's only by the press before it. The poll counts the hold-off
            // down by one, hence hold_off_frames - 1; a release that got through would have made
            // it 0.
            poll_with(key(false, c.sym, KMOD_NONE));
            EXPECT_EQ(input.hold_off, input.hold_off_frames - 1) << c.what << ": its release reached the game";
            EXPECT_EQ(input.last_key_up, key_left) << c.what;
        } else {
            EXPECT_NE(input.last_key_down, key_up) << c.what << ": an ordinary key was swallowed";
            poll_with(key(false, c.sym, c.mod));
            EXPECT_NE(input.last_key_up, key_left) << c.what;
        }
        // Back to a window before the next row, and before the next test after the last one.
        if (screen_is_fullscreen()) toggle_fullscreen();
    }
}

TEST_F(Desktop, AltKeysAloneAreNotKeysOfTheGame) {
    for (SDLKey sym : {SDLK_LALT, SDLK_RALT}) {
        input_reset();
        event_pump_reset();
        poll_with(key(true, sym, sym == SDLK_LALT ? KMOD_LALT : KMOD_RALT));
        EXPECT_EQ(input.last_key_down, 0) << "Alt would count as \"any key\" on a waiting screen";
        poll_with(key(false, sym));
        EXPECT_EQ(input.last_key_up, 0);
    }
    // Alt released before Return: the Return release is still the switch's.
    input_reset();
    event_pump_reset();
    poll_with(key(true, SDLK_LALT, KMOD_LALT));
    poll_with(key(true, SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(screen_is_fullscreen());
    poll_with(key(false, SDLK_LALT));
    poll_with(key(false, SDLK_RETURN));
    EXPECT_EQ(input.last_key_up, 0);
    // The next Return is the action key again.
    poll_with(key(true, SDLK_RETURN));
    EXPECT_EQ(input.last_key_down, key_action);
    poll_with(key(false, SDLK_RETURN));
    EXPECT_EQ(input.last_key_up, key_action);
    toggle_fullscreen();
}

TEST_F(Desktop, SwitchKeepsThePictureTheBackBuffersAndConvertedPictures) {
    SDL_Surface *first_switch_surface = nullptr;
    const int bpp = screen->format->BitsPerPixel;
    paint_pattern(screen, 1);
    for (int n = 0; n < 3; n++) paint_pattern(screen2[n], 2 + n);
    // The addresses are kept as well as the contents. A switch that made new back buffers with the
    // same picture would still break code that holds on to the old ones.
    SDL_Surface *buffers[3] = {screen2[0], screen2[1], screen2[2]};
    uint64_t buffer_hash[3];
    for (int n = 0; n < 3; n++) buffer_hash[n] = picture_hash(screen2[n]);
    // A picture converted to the display format before the switch.
    SDL_Surface *plain = screen_fixture::new_surface(16, 16);
    screen_fixture::fill(plain, 10, 200, 30);
    SDL_Surface *converted = SDL_DisplayFormat(plain);
    SDL_FreeSurface(plain);
    ASSERT_NE(converted, nullptr);
    const uint64_t shown = picture_hash(screen);

    // Even rounds go to full screen and odd ones come back, so four rounds try each direction
    // twice and end in a window. The screen surface may be another one after a switch, which is
    // why it is read anew each round and judged by its pixels and format.
    for (int round = 0; round < 4; round++) {
        poll_with(key(true, SDLK_F11));
        poll_with(key(false, SDLK_F11));
        ASSERT_NE(screen, nullptr);
        if (round == 0) first_switch_surface = screen;
        EXPECT_EQ(screen_is_fullscreen(), round % 2 == 0) << round;
        EXPECT_EQ(video_fullscreen, round % 2 == 0) << round;
        EXPECT_EQ(screen->w, 240);
        EXPECT_EQ(screen->h, 320);
        EXPECT_EQ(screen->format->BitsPerPixel, bpp);
        EXPECT_EQ(picture_hash(screen), shown) << "the picture was lost in switch " << round;
        for (int n = 0; n < 3; n++) {
            EXPECT_EQ(screen2[n], buffers[n]) << n;
            EXPECT_EQ(picture_hash(screen2[n]), buffer_hash[n]) << n;
        }
    }
    ASSERT_NE(first_switch_surface, nullptr);
    // Drawing goes on with the pictures made before.
    SDL_Rect at = {100, 100, 0, 0};
    // The converted picture covers 100 to 115 in both directions, so the point 105, 105 read below
    // lies inside it. Its colours come out right only if the display still has the pixel format
    // the picture was converted to.
    ASSERT_EQ(SDL_UpperBlit(converted, nullptr, screen, &at), 0);
    EXPECT_EQ(screen_fixture::color_at(105, 105), packed(10, 200, 30));
    screen2_screen(1);
    EXPECT_EQ(picture_hash(screen), buffer_hash[1]);
    SDL_FreeSurface(converted);
}

TEST_F(Desktop, SwitchDuringAFadeChangesNothingOfIt) {
    // The same fade twice, the second time with two switches in the middle:
    // every frame's picture and the phases come out the same.
    auto run = [&](bool with_switch) {
        std::vector<uint64_t> frames;
        paint_pattern(screen, 3);
        change_screen([] { paint_pattern(screen, 5); }, 1, 12, "przejscie");
        for (int f = 0; f < 20 && substate == "przejscie"; f++) {
            // The switch at frame 4 goes to full screen and the one at frame 9 comes back. Each of
            // these frames polls twice, for the press and the release, where a plain frame polls
            // once; the fade has to move by advance_fade alone for the runs to agree.
            if (with_switch && (f == 4 || f == 9)) {
                const uint64_t shown = picture_hash(screen);
                poll_with(key(true, SDLK_RETURN, KMOD_RALT));
                poll_with(key(false, SDLK_RETURN, KMOD_RALT));
                EXPECT_EQ(picture_hash(screen), shown) << "frame " << f;
            } else {
                input_poll();
            }
            advance_fade("after");
            frames.push_back(picture_hash(screen));
        }
        // A last entry of 1 or 0 tells whether the fade reached its end. Comparing the two lists
        // then covers the phase as well as the pictures.
        frames.push_back(substate == "after" ? 1 : 0);
        return frames;
    };
    const std::vector<uint64_t> plain = run(false);
    const std::vector<uint64_t> switched = run(true);
    EXPECT_FALSE(screen_is_fullscreen()) << "two switches: a window again";
    // More than ten entries, the end mark among them, mean at least ten frames of fade, numbered 0
    // to 9. Both switches, at frames 4 and 9, therefore fell inside it.
    ASSERT_GT(plain.size(), 10u);
    EXPECT_EQ(plain.back(), 1u) << "the fade ended";
    EXPECT_EQ(switched, plain);
}

TEST_F(Desktop, SwitchInPlayLeavesTheGameGoingOnUnchanged) {
    // Two runs of the same level from the same seed, one with a switch in
    // every fifth frame: the whole dumped state matches frame by frame.
    auto run = [&](bool with_switch) {
        start_play();
        std::vector<std::map<std::string, std::string>> states;
        for (int f = 0; f < 40; f++) {
            // Frames 2, 7, 12 and so on to 37 switch, eight in all, with Alt + Return on the even
            // ones and F11 on the odd ones. The other run makes a plain pass in those frames, so
            // both have the same number of passes.
            if (with_switch && f % 5 == 2)
                pass_with(key(true, f % 2 ? SDLK_F11 : SDLK_RETURN, f % 2 ? 0 : KMOD_LALT));
            else
                pass();
            // Given straight to the input after the pass, so the walk starts with frame 4 in both
            // runs and draining the queue cannot lose it. The key is never released, and the
            // player walks on until a wall stops it.
            if (f == 3) input_event(InputEvent::key_down, 39, 0);  // walk right
            states.push_back(game_state(dump_path()));
        }
        return states;
    };
    const auto plain = run(false);
    const auto switched = run(true);
    ASSERT_EQ(plain.size(), switched.size());
    // Stops at the first frame that differs. Each state grows out of the one before, so the later
    // frames would only repeat the same fault.
    for (size_t f = 0; f < plain.size(); f++) ASSERT_EQ(switched[f], plain[f]) << "frame " << f;
    EXPECT_NE(plain.back().at("score"), "0") << "the walk ate fruit";
    if (screen_is_fullscreen()) toggle_fullscreen();
}

TEST_F(Desktop, DumpTellsTheWindowMode) {
    // Uses dump_now, because game_state takes out the very two lines this test reads.
    std::map<std::string, std::string> d = dump_now(dump_path());
    EXPECT_EQ(d.at("video_fullscreen"), "0");
    EXPECT_EQ(d.at("screen_fullscreen"), "0");
    poll_with(key(true, SDLK_F11));
    d = dump_now(dump_path());
    EXPECT_EQ(d.at("video_fullscreen"), "1");
    EXPECT_EQ(d.at("screen_fullscreen"), "1");
    toggle_fullscreen();
}

// What each key types into a name: the letter's case from Shift and Caps
// Lock, digits from either row, and the three keys that edit or end the name.
TEST_F(Desktop, KeysTypeTheirCharacters) {
    // A typed value of 0 means that the key types nothing, as F1, the left arrow and minus do.
    // Caps Lock and Shift cancel each other, so m with both stays small. The editing keys give the
    // control codes 8, 13 and 27.
    const struct {
        SDLKey sym;
        int mod;
        int typed;
    } cases[] = {
        {SDLK_a, KMOD_NONE, 'a'},   {SDLK_a, KMOD_LSHIFT, 'A'},  {SDLK_z, KMOD_CAPS, 'Z'},
        {SDLK_m, KMOD_CAPS | KMOD_RSHIFT, 'm'}, {SDLK_w, KMOD_NONE, 'w'}, {SDLK_0, KMOD_NONE, '0'},
        {SDLK_7, KMOD_NONE, '7'},   {SDLK_KP3, KMOD_NONE, '3'}, {SDLK_SPACE, KMOD_NONE, ' '},
        {SDLK_BACKSPACE, KMOD_NONE, 8}, {SDLK_RETURN, KMOD_NONE, 13}, {SDLK_KP_ENTER, KMOD_NONE, 13},
        {SDLK_ESCAPE, KMOD_NONE, 27}, {SDLK_F1, KMOD_NONE, 0},   {SDLK_LEFT, KMOD_NONE, 0},
        {SDLK_MINUS, KMOD_NONE, 0},
    };
    for (const auto &c : cases) {
        input_reset();
        event_pump_reset();
        poll_with(key(true, c.sym, c.mod));
        EXPECT_EQ(typed_key, c.typed) << SDL_GetKeyName(c.sym) << " with modifiers " << c.mod;
        poll_with(key(false, c.sym, c.mod));
    }
}

// ---- layouts --------------------------------------------------------------

// The desktop shows the picture upright in every layout config.tll allows
// (key rotation on or off, a window taller than wide, square or wider, on a
// desktop wider than tall or not): its keys and its pad always give the
// standard map, so Return, keypad Enter and Space confirm, the soft keys act
// and the arrows walk the way the screen shows.
TEST_F(Desktop, EveryLayoutKeepsTheDesktopKeys) {
    struct Press {
        const char *what;
        SDL_Event down, up;
        int game_key;
    };
    const Press presses[] = {
        {"Return", key(true, SDLK_RETURN), key(false, SDLK_RETURN), key_action},
        {"keypad Enter", key(true, SDLK_KP_ENTER), key(false, SDLK_KP_ENTER), key_action},
        {"Space", key(true, SDLK_SPACE), key(false, SDLK_SPACE), key_action},
        {"5", key(true, SDLK_5), key(false, SDLK_5), key_action},
        {"Escape", key(true, SDLK_ESCAPE), key(false, SDLK_ESCAPE), key_back},
        {"Backspace", key(true, SDLK_BACKSPACE), key(false, SDLK_BACKSPACE), key_back},
        {"P", key(true, SDLK_p), key(false, SDLK_p), key_pause},
        {"Pause", key(true, SDLK_PAUSE), key(false, SDLK_PAUSE), key_pause},
        {"M", key(true, SDLK_m), key(false, SDLK_m), key_mute},
        {"+", key(true, SDLK_PLUS), key(false, SDLK_PLUS), key_louder},
        {"= (+ without Shift)", key(true, SDLK_EQUALS), key(false, SDLK_EQUALS), key_louder},
        {"keypad +", key(true, SDLK_KP_PLUS), key(false, SDLK_KP_PLUS), key_louder},
        {"-", key(true, SDLK_MINUS), key(false, SDLK_MINUS), key_softer},
        {"keypad -", key(true, SDLK_KP_MINUS), key(false, SDLK_KP_MINUS), key_softer},
        {"H", key(true, SDLK_h), key(false, SDLK_h), key_scores},
        {"W", key(true, SDLK_w), key(false, SDLK_w), key_up},
        {"A", key(true, SDLK_a), key(false, SDLK_a), key_left},
        {"S", key(true, SDLK_s), key(false, SDLK_s), key_down},
        {"D", key(true, SDLK_d), key(false, SDLK_d), key_right},
        {"F1", key(true, SDLK_F1), key(false, SDLK_F1), key_soft1},
        {"F2", key(true, SDLK_F2), key(false, SDLK_F2), key_soft2},
        {"F3", key(true, SDLK_F3), key(false, SDLK_F3), key_app1},
        {"F6", key(true, SDLK_F6), key(false, SDLK_F6), key_app4},
        {"left", key(true, SDLK_LEFT), key(false, SDLK_LEFT), key_left},
        {"up", key(true, SDLK_UP), key(false, SDLK_UP), key_up},
        {"right", key(true, SDLK_RIGHT), key(false, SDLK_RIGHT), key_right},
        {"down", key(true, SDLK_DOWN), key(false, SDLK_DOWN), key_down},
        // The keypad by position, whatever NumLock says (SDL names its keys by
        // position); the number row as the handheld's phone-style digits.
        {"keypad 4", key(true, SDLK_KP4), key(false, SDLK_KP4), key_left},
        {"keypad 6", key(true, SDLK_KP6), key(false, SDLK_KP6), key_right},
        {"keypad 8", key(true, SDLK_KP8), key(false, SDLK_KP8), key_up},
        {"keypad 2", key(true, SDLK_KP2), key(false, SDLK_KP2), key_down},
        {"keypad 5", key(true, SDLK_KP5), key(false, SDLK_KP5), key_action},
        {"keypad 8 with NumLock", key(true, SDLK_KP8, KMOD_NUM), key(false, SDLK_KP8, KMOD_NUM), key_up},
        {"keypad 2 with NumLock", key(true, SDLK_KP2, KMOD_NUM), key(false, SDLK_KP2, KMOD_NUM), key_down},
        {"number row 2", key(true, SDLK_2), key(false, SDLK_2), key_up},
        {"number row 8", key(true, SDLK_8), key(false, SDLK_8), key_down},
        {"number row 4", key(true, SDLK_4), key(false, SDLK_4), key_left},
        {"number row 6", key(true, SDLK_6), key(false, SDLK_6), key_right},
        {"number row 1", key(true, SDLK_1), key(false, SDLK_1), key_app1},
        {"number row 7", key(true, SDLK_7), key(false, SDLK_7), key_app2},
        {"number row 3", key(true, SDLK_3), key(false, SDLK_3), key_app3},
        {"number row 9", key(true, SDLK_9), key(false, SDLK_9), key_app4},
        {"pad left", hat(SDL_HAT_LEFT), hat(SDL_HAT_CENTERED), key_left},
        {"pad up", axis(1, -30000), axis(1, 0), key_up},
        {"pad first button", button(0, true), button(0, false), key_action},
        {"pad second button", button(1, true), button(1, false), key_soft1},
    };
    struct Layout {
        int rotate, width, height;
        bool wide_desktop;
    };
    const Layout layouts[] = {
        {0, 480, 640, true}, {1, 480, 640, true}, {0, 480, 640, false}, {1, 480, 640, false},
        {0, 480, 480, true}, {1, 480, 480, true}, {0, 640, 480, true},  {1, 640, 480, true},
        {0, 640, 480, false}, {1, 640, 480, false}, {2, 640, 480, true},
    };
    for (const Layout &l : layouts) {
        rotate_keys = l.rotate;
        screen_width = l.width;
        screen_height = l.height;
        landscape = l.wide_desktop;
        for (const Press &p : presses) {
            SCOPED_TRACE(testing::Message() << "config.tll " << l.rotate << " 2 " << l.width << " " << l.height
                                            << (l.wide_desktop ? ", wide desktop: " : ", tall desktop: ") << p.what);
            input_reset();
            event_pump_reset();
            poll_with(p.down);
            // The sound keys are held like any other but are no screen's "any key".
            const bool sound_key = p.game_key == key_mute || p.game_key == key_louder || p.game_key == key_softer;
            EXPECT_EQ(input.last_key_down, sound_key ? 0 : p.game_key);
            EXPECT_EQ(key_pressed(p.game_key), 1);
            if (p.game_key == key_action || p.game_key == key_soft1) {
                EXPECT_TRUE(confirm_pressed());
            }
            poll_with(p.up);
            EXPECT_EQ(input.last_key_up, p.game_key);
            EXPECT_EQ(input.keys[p.game_key], 0);
        }
    }
    rotate_keys = 0;
    screen_width = 240;
    screen_height = 320;
    landscape = false;
}

// The keypad's corner keys are no application buttons on the desktop: any
// key on a waiting screen, but no confirm key and no way into the quit dialog.
TEST_F(Desktop, KeypadCornersOpenNoDialog) {
    for (SDLKey sym : {SDLK_KP1, SDLK_KP3, SDLK_KP7, SDLK_KP9}) {
        SCOPED_TRACE(SDL_GetKeyName(sym));
        start_play();
        pass_with(key(true, sym));
        EXPECT_EQ(input.last_key_down, 255);
        EXPECT_FALSE(confirm_pressed());
        for (int f = 0; f < 30; f++) pass();
        EXPECT_FALSE(quit_dialog_open);
        pass_with(key(false, sym));
    }
}

bool saved() { return std::ifstream(media_dir + "cont.tll").good(); }

// A held key that opened the quit dialog never answers it, however long it
// is held: "Yes" (highlighted) needs a fresh press, so nothing is saved.
TEST_F(Desktop, AHeldKeyThatOpenedTheQuitDialogNeverAnswersIt) {
    for (SDLKey sym : {SDLK_F1, SDLK_F3, SDLK_F6, SDLK_1, SDLK_9, SDLK_ESCAPE}) {
        SCOPED_TRACE(SDL_GetKeyName(sym));
        start_play();
        std::remove((media_dir + "cont.tll").c_str());
        pass_with(key(true, sym));
        ASSERT_TRUE(quit_dialog_open);
        for (int f = 0; f < 5 * input.hold_off_frames; f++) pass();
        EXPECT_TRUE(quit_dialog_open);
        EXPECT_EQ(StateName, "gra");
        EXPECT_EQ(menu_cursor, 0);
        EXPECT_FALSE(saved()) << "the held key answered \"Yes\"";
        pass_with(key(false, sym));
        for (int f = 0; f < 3; f++) pass();
        EXPECT_TRUE(quit_dialog_open) << "a release is no answer";
        // Escape answers "No" as a fresh press; the others take the highlighted "Yes".
        pass_with(key(true, sym));
        pass_with(key(false, sym));
        if (sym == SDLK_ESCAPE) {
            EXPECT_FALSE(quit_dialog_open);
            EXPECT_EQ(StateName, "gra");
        } else {
            EXPECT_EQ(StateName, "intro");
            EXPECT_TRUE(saved());
        }
    }
}

// ---- keys held across the window switch -------------------------------------

// Switching lets go of every key on SDL's side: the window loses the keyboard
// for a moment and SDL sends releases. A key held through the switch stays
// held; one the keyboard says is up after the switch is let go then.
TEST_F(Desktop, KeysHeldAcrossTheSwitchStayHeld) {
    struct Case {
        const char *what;
        SDL_Event press, release;  // the switch, by F11 or Alt+Enter
        bool keyboard_down;        // what the keyboard says once the switch is over
    };
    const Case cases[] = {
        {"F11, the arrow still down", key(true, SDLK_F11), key(false, SDLK_F11), true},
        {"Alt+Enter, the arrow still down", key(true, SDLK_RETURN, KMOD_LALT), key(false, SDLK_RETURN, KMOD_LALT),
         true},
        {"F11, the arrow let go during the switch", key(true, SDLK_F11), key(false, SDLK_F11), false},
    };
    Uint8 *keyboard = SDL_GetKeyState(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start_play();
        pass_with(key(true, SDLK_RIGHT));
        pass();
        pass_with(c.press);
        pass_with(c.release);
        keyboard[SDLK_RIGHT] = c.keyboard_down ? 1 : 0;
        pass_with(key(false, SDLK_RIGHT));  // as SDL sends it when the window loses the keyboard
        EXPECT_EQ(input.keys[key_right], 1) << "the release waits for the switch to end";
        for (int f = 0; f < switch_grace_polls; f++) pass();
        EXPECT_EQ(input.keys[key_right], c.keyboard_down ? 1 : 0);
        for (int f = 0; f < 24; f++) pass();
        if (c.keyboard_down) {
            EXPECT_GE(player.tile_x, 5) << "the figure walked on";
            pass_with(key(false, SDLK_RIGHT));  // the real release, after the switch
            EXPECT_EQ(input.keys[key_right], 0);
        } else {
            EXPECT_LE(player.tile_x, 4) << "the figure stopped soon after the switch";
        }
        keyboard[SDLK_RIGHT] = 0;
        if (screen_is_fullscreen()) toggle_fullscreen();
    }
    // A key pressed afresh during the wait is simply held.
    start_play();
    pass_with(key(true, SDLK_LEFT));
    pass_with(key(true, SDLK_F11));
    pass_with(key(false, SDLK_LEFT));
    pass_with(key(true, SDLK_LEFT));
    for (int f = 0; f < switch_grace_polls + 2; f++) pass();
    EXPECT_EQ(input.keys[key_left], 1);
    pass_with(key(false, SDLK_LEFT));
    EXPECT_EQ(input.keys[key_left], 0);
    if (screen_is_fullscreen()) toggle_fullscreen();
}

// ---- input never waits behind other input ----------------------------------

SDL_Event motion(int x, int y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    return e;
}

int queued() { return SDL_PeepEvents(nullptr, 127, SDL_PEEKEVENT, SDL_ALLEVENTS); }

TEST_F(Desktop, KeysAreSeenAtOnceBehindPointerMotionAndWindowEvents) {
    // A second of a 125 Hz mouse, focus and expose events, then the key: the
    // next frame's poll takes it, and its release too.
    for (bool down : {true, false}) {
        drain_events();
        for (int i = 0; i < 100; i++) push_event(motion(i, i));
        push_event(active(1, SDL_APPINPUTFOCUS));
        for (int i = 0; i < 10; i++) push_event(expose());
        push_event(key(down, SDLK_RIGHT));
        input_poll();
        EXPECT_EQ(input.keys[key_right], down ? 1 : 0) << (down ? "press" : "release");
    }
    // The pointer moving over the window is not even queued.
    event_pump_reset();
    EXPECT_EQ(SDL_EventState(SDL_MOUSEMOTION, SDL_QUERY), SDL_IGNORE);
}

TEST_F(Desktop, AStreamOfStickEventsCountsAsOneAndKeepsTheNewestPosition) {
    drain_events();
    // The stick swept back and forth and left held to the left, then Return.
    for (int i = 0; i < 60; i++) push_event(axis(0, i % 2 ? 32767 : 0));
    // The values reach 2900 at most, too little for up or down. They also stand between the sweep
    // and the last position of axis 0, so the events of one axis have to be merged across those of
    // another.
    for (int i = 0; i < 30; i++) push_event(axis(1, 100 * i));  // small moves of the other axis
    push_event(axis(0, -32767));
    push_event(key(true, SDLK_RETURN));
    input_poll();
    EXPECT_EQ(input.keys[key_left], 1) << "the newest position of the axis";
    EXPECT_EQ(input.keys[key_right], 0);
    EXPECT_EQ(input.keys[key_up] + input.keys[key_down], 0);
    EXPECT_EQ(queued(), 1) << "the whole stream was one frame's event";
    input_poll();
    EXPECT_EQ(input.keys[key_action], 1) << "the key came in the next frame";
    // Back to the middle: released, nothing held.
    push_event(axis(0, 0));
    input_poll();
    EXPECT_EQ(input.keys[key_left], 0);
}

// ---- gamepad --------------------------------------------------------------

TEST_F(Desktop, PadEventsPressAndReleaseTheGameKeys) {
    struct Step {
        SDL_Event event;
        std::vector<int> held;  // game keys held afterwards
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"x axis right, inside the hysteresis, back to the dead zone",
         {{axis(0, 20000), {key_right}}, {axis(0, 12000), {key_right}},
          {axis(0, pad_release), {}}, {axis(0, 32767), {key_right}}, {axis(0, 0), {}}}},
        {"x axis left and straight across to the right",
         {{axis(0, -pad_press), {key_left}}, {axis(0, 32767), {key_right}}, {axis(0, -32768), {key_left}}}},
        {"y axis up and down",
         {{axis(1, -30000), {key_up}}, {axis(1, 0), {}}, {axis(1, 30000), {key_down}}, {axis(1, 100), {}}}},
        {"both axes: a diagonal",
         {{axis(0, 30000), {key_right}}, {axis(1, 30000), {key_right, key_down}}, {axis(0, 0), {key_down}}}},
        {"a push short of the press threshold is nothing",
         {{axis(0, pad_press - 1), {}}, {axis(1, -(pad_press - 1)), {}}}},
        {"further axes (triggers, a second stick) are not read",
         {{axis(2, -32768), {}}, {axis(3, 32767), {}}, {axis(5, 32767), {}}}},
        {"hat directions and diagonals",
         {{hat(SDL_HAT_LEFT), {key_left}}, {hat(SDL_HAT_LEFTUP), {key_left, key_up}},
          {hat(SDL_HAT_UP), {key_up}}, {hat(SDL_HAT_RIGHTDOWN), {key_right, key_down}},
          {hat(SDL_HAT_CENTERED), {}}}},
        {"hat and axis holding one direction: released when both let go",
         {{hat(SDL_HAT_LEFT), {key_left}}, {axis(0, -30000), {key_left}}, {hat(SDL_HAT_CENTERED), {key_left}},
          {axis(0, 0), {}}}},
        {"first button: action",
         {{button(0, true), {key_action}}, {button(0, false), {}}}},
        {"second button: soft key 1",
         {{button(1, true), {key_soft1}}, {button(1, false), {}}}},
        {"third button: the options page",
         {{button(2, true), {key_options}}, {button(2, false), {}}}},
        {"every other button: soft key 2, held while any of them is",
         {{button(3, true), {key_soft2}}, {button(7, true), {key_soft2}}, {button(3, false), {key_soft2}},
          {button(7, false), {}}, {button(5, true), {key_soft2}}, {button(5, false), {}}}},
        {"a repeated button event changes nothing",
         {{button(4, true), {key_soft2}}, {button(4, true), {key_soft2}}, {button(4, false), {}}}},
    };
    const int game_keys[] = {key_left, key_right, key_down, key_up, key_action, key_soft1, key_soft2, key_options};
    for (const Case &c : cases) {
        input_reset();
        event_pump_reset();
        int n = 0;
        for (const Step &s : c.steps) {
            poll_with(s.event);
            for (int k : game_keys) {
                const bool want = std::find(s.held.begin(), s.held.end(), k) != s.held.end();
                EXPECT_EQ(input.keys[k], want ? 1 : 0) << c.what << ", step " << n << ", key " << k;
            }
            n++;
        }
    }
}

TEST_F(Desktop, PadGoesThroughTheHoldOff) {
    // A press during a hold-off is dropped, a release ends the hold-off.
    input_reset();
    event_pump_reset();
    poll_with(hat(SDL_HAT_DOWN));
    ASSERT_EQ(key_pressed(key_down), 1);
    hold_input();
    poll_with(button(0, true));
    EXPECT_EQ(input.keys[key_action], 0) << "a press during the hold-off is dropped";
    EXPECT_EQ(key_pressed(key_down), 0);
    poll_with(hat(SDL_HAT_CENTERED));
    EXPECT_EQ(input.hold_off, 0);
    EXPECT_EQ(input.last_key_up, key_down);
    // A press dropped in the hold-off is lost and is not made up for later. The button has to go
    // up and down again before the action counts.
    poll_with(button(0, false));
    poll_with(button(0, true));
    EXPECT_EQ(key_pressed(key_action), 1) << "pressed again after the hold-off";
}

TEST_F(Desktop, PadDrivesTheMenus) {
    open_main_menu();
    menu_frame(hat(SDL_HAT_DOWN));
    EXPECT_EQ(menu_cursor, 1);
    for (int f = 0; f < 30; f++) menu_frame(axis(2, 0));  // a held hat repeats once per hold-off
    EXPECT_EQ(menu_cursor, 3);
    menu_frame(hat(SDL_HAT_CENTERED));
    menu_frame(axis(1, -32768));
    EXPECT_EQ(menu_cursor, 2);
    menu_frame(axis(1, 0));
    menu_frame(axis(1, -32768));
    EXPECT_EQ(menu_cursor, 1);
    menu_frame(axis(1, 0));
    menu_frame(hat(SDL_HAT_UP));
    menu_frame(hat(SDL_HAT_CENTERED));
    EXPECT_EQ(menu_cursor, 0);
    for (int b : {0, 1, 3, 9}) {
        input_reset();
        event_pump_reset();
        open_main_menu();
        menu_frame(button(b, true));
        EXPECT_EQ(StateName, "poziom_trudnosci") << "button " << b << " confirms";
        EXPECT_EQ(menu_cursor, 1) << b;
        menu_frame(button(b, false));
    }
    // The third button opens the options page, as O does.
    input_reset();
    event_pump_reset();
    open_main_menu();
    pass_with(button(2, true));
    EXPECT_EQ(StateName, "options");
    pass_with(button(2, false));
}

TEST_F(Desktop, PadWalksThePlayer) {
    start_play();
    pass_with(axis(0, 30000));
    EXPECT_EQ(player.move_dir, "right");
    for (int f = 0; f < 7; f++) pass();
    EXPECT_EQ(player.tile_x, 3) << "one tile right after eight frames";
    pass_with(axis(0, 0));
    EXPECT_EQ(input.keys[key_right], 0);
    // A tile takes eight frames, as shown above, so a figure still walking would have reached tile
    // 4 within these ten.
    for (int f = 0; f < 10; f++) pass();
    EXPECT_EQ(player.tile_x, 3) << "the figure stops when the stick comes back";
    EXPECT_EQ(player.move_dir, "none");
}

// ---- focus ----------------------------------------------------------------

TEST_F(Desktop, PlayStandsStillWhileTheWindowIsInTheBackground) {
    struct Step {
        SDL_Event event;
        bool frozen;
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
    };
    // Play goes on only with both the input focus and a visible window. Restoring an iconified
    // window gives back one of them, so it stays frozen until the focus comes too. A key press
    // proves both at once, since the keyboard reaches only the window in use; a pad is read
    // whichever window is in front and proves nothing.
    const Case cases[] = {
        {"focus lost and back", {{active(0, SDL_APPINPUTFOCUS), true}, {active(1, SDL_APPINPUTFOCUS), false}}},
        {"iconified and restored", {{active(0, SDL_APPACTIVE), true}, {active(1, SDL_APPACTIVE), false}}},
        {"iconified: restored, focus still elsewhere",
         {{active(0, SDL_APPACTIVE | SDL_APPINPUTFOCUS), true}, {active(1, SDL_APPACTIVE), true},
          {active(1, SDL_APPINPUTFOCUS), false}}},
        {"the mouse leaving the window is nothing", {{active(0, SDL_APPMOUSEFOCUS), false}}},
        {"hidden and shown again with no focus event: a key pressed in the window",
         {{active(0, SDL_APPACTIVE | SDL_APPINPUTFOCUS), true}, {active(1, SDL_APPACTIVE), true},
          {key(true, SDLK_a), false}}},
        {"a pad button is no sign of the window",
         {{active(0, SDL_APPINPUTFOCUS), true}, {button(0, true), true}, {button(0, false), true}}},
    };
    for (const Case &c : cases) {
        start_play();
        for (int f = 0; f < 6; f++) pass();
        int n = 0;
        for (const Step &s : c.steps) {
            pass_with(s.event);
            EXPECT_EQ(play_frozen(), s.frozen) << c.what << ", step " << n;
            // Taken after the pass that brought the event, so the freeze has to hold from that
            // pass on, and the 30 passes that follow are compared with it.
            const std::map<std::string, std::string> at = game_state(dump_path());
            const uint64_t picture = picture_hash(screen);
            for (int f = 0; f < 30; f++) pass();
            const std::map<std::string, std::string> after = game_state(dump_path());
            if (s.frozen) {
                EXPECT_EQ(after, at) << c.what << ", step " << n << ": the game went on";
                EXPECT_EQ(picture_hash(screen), picture) << c.what << ": the picture changed";
            } else {
                EXPECT_EQ(std::stoi(after.at("level_frames")), std::stoi(at.at("level_frames")) + 30)
                    << c.what << ", step " << n;
                // Offset and tile are compared together: after 30 frames the offset within a tile
                // may have come round to its old value while the opponent stands on another tile.
                EXPECT_NE(after.at("opponent.1.offset_x") + after.at("opponent.1.tile_x"),
                          at.at("opponent.1.offset_x") + at.at("opponent.1.tile_x"))
                    << c.what << ": the opponent stood still";
            }
            n++;
        }
    }
}

TEST_F(Desktop, FrozenPlayResumesWhereItStood) {
    // The same level with and without a pause in the background: after as
    // many frames of play, the states are the same.
    auto run = [&](bool with_pause) {
        start_play();
        input_event(InputEvent::key_down, 39, 0);
        for (int f = 0; f < 10; f++) pass();
        if (with_pause) {
            pass_with(active(0, SDL_APPINPUTFOCUS));
            for (int f = 0; f < 50; f++) pass();
            pass_with(active(1, SDL_APPINPUTFOCUS));
        } else {
            pass();
        }
        for (int f = 0; f < 20; f++) pass();
        return game_state(dump_path());
    };
    const std::map<std::string, std::string> plain = run(false);
    const std::map<std::string, std::string> paused = run(true);
    // The passes that took the two focus events count as one frame of play,
    // as the one pass of the plain run does.
    EXPECT_EQ(paused, plain);
    // 10 frames, 1 and 20 make 31. In the paused run the pass that loses the focus and the 50
    // after it count nothing, and the pass that brings it back counts as the 1.
    EXPECT_EQ(plain.at("level_frames"), "31");
}

TEST_F(Desktop, FocusFreezesEveryPhaseOfPlayButNotTheMenus) {
    for (const char *phase : {"fade_in_enemy", "fade_in_ja", "przejscie level stat"}) {
        start_play();
        substate = phase;
        phase_count = 3;
        pass_with(active(0, SDL_APPINPUTFOCUS));
        const std::map<std::string, std::string> at = game_state(dump_path());
        for (int f = 0; f < 20; f++) pass();
        EXPECT_EQ(game_state(dump_path()), at) << phase;
        EXPECT_EQ(substate, phase);
        pass_with(active(1, SDL_APPINPUTFOCUS));
        EXPECT_FALSE(play_frozen());
        for (int f = 0; f < 20; f++) pass();
        EXPECT_NE(game_state(dump_path()), at) << phase << ": the phase did not go on";
    }
    // A menu in the background keeps running its screen (only play stands still).
    set_state(State::intro, Drops::nothing);
    substate = "";
    pass_with(active(0, SDL_APPINPUTFOCUS));
    EXPECT_FALSE(play_frozen());
    EXPECT_EQ(dump_now(dump_path()).at("input_focus"), "0");
    EXPECT_EQ(dump_now(dump_path()).at("play_frozen"), "0");
    set_state(State::play, Drops::nothing);
    EXPECT_EQ(dump_now(dump_path()).at("play_frozen"), "1");
    pass_with(active(1, SDL_APPINPUTFOCUS));
}

// Focus lost in play shows "Paused" over the picture and holds the music, as
// P does; with the focus back the picture under the notice and the music come
// back. Paused with P already, the pause's own panel stays as it is and the
// music stays held.
TEST_F(Desktop, FocusLossShowsPausedAndHoldsTheMusic) {
    auto panel_edge_lit = [] {
        const int x = pause_box_x * scale, y = (pause_box_y + pause_box_h / 2) * scale;
        Uint32 v = 0;
        const int bpp = screen->format->BytesPerPixel;
        std::memcpy(&v, static_cast<const Uint8 *>(screen->pixels) + y * screen->pitch + x * bpp, bpp);
        return v == SDL_MapRGB(screen->format, 0xf0, 0xc8, 0x60);
    };
    for (bool paused_first : {false, true}) {
        SCOPED_TRACE(paused_first ? "paused with P first" : "live play");
        start_play();
        for (int f = 0; f < 3; f++) pass();
        if (paused_first) {
            pass_with(key(true, SDLK_p));
            pass_with(key(false, SDLK_p));
            ASSERT_TRUE(play_paused);
        }
        const uint64_t before = picture_hash(screen);
        EXPECT_EQ(panel_edge_lit(), paused_first);
        pass_with(active(0, SDL_APPINPUTFOCUS));
        EXPECT_EQ(dump_now(dump_path()).at("music_paused"), "1");
        EXPECT_TRUE(panel_edge_lit()) << "\"Paused\" is shown";
        EXPECT_EQ(picture_hash(screen) == before, paused_first) << "one panel, drawn once";
        const uint64_t shown = picture_hash(screen);
        for (int f = 0; f < 10; f++) pass();
        EXPECT_EQ(picture_hash(screen), shown);
        pass_with(active(1, SDL_APPINPUTFOCUS));
        EXPECT_EQ(dump_now(dump_path()).at("music_paused"), paused_first ? "1" : "0");
        EXPECT_EQ(play_paused, paused_first);
        set_play_paused(false);
    }
    // The picture under the notice is put back whole.
    start_play();
    paint_pattern(screen, 2);
    const uint64_t painted = picture_hash(screen);
    show_background_pause(true);
    EXPECT_NE(picture_hash(screen), painted);
    show_background_pause(false);
    EXPECT_EQ(picture_hash(screen), painted);
}

TEST_F(Desktop, AClickInTheWindowShowsItHasTheInput) {
    poll_with(active(0, SDL_APPACTIVE | SDL_APPINPUTFOCUS));
    EXPECT_FALSE(input_focus);
    EXPECT_FALSE(window_active);
    SDL_Event click = {};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 30;
    click.button.y = 40;
    // No focus event is sent, since some desktops give the window back without one. The click
    // alone has to set both flags, or play would stay frozen under the player's hand.
    poll_with(click);
    EXPECT_TRUE(input_focus);
    EXPECT_TRUE(window_active);
    EXPECT_EQ(input.click_x, 30) << "the click itself still counts";
}

TEST_F(Desktop, PadPressesWaitForTheWindowReleasesDoNot) {
    // The flags are set directly, without an event, so the pad's rule is tested apart from the
    // handling of focus events.
    input_focus = false;
    poll_with(button(0, true));
    EXPECT_EQ(input.keys[key_action], 0) << "a window in the background takes no pad press";
    input_focus = true;
    poll_with(hat(SDL_HAT_RIGHT));
    EXPECT_EQ(input.keys[key_right], 1);
    window_active = false;
    // A release passes even with the window hidden. Were it dropped like a press, the direction
    // would stay held after the window came back and the figure would walk by itself.
    poll_with(hat(SDL_HAT_CENTERED));
    EXPECT_EQ(input.keys[key_right], 0) << "releases always pass";
    window_active = true;
    poll_with(button(0, false));
    poll_with(button(0, true));
    EXPECT_EQ(input.keys[key_action], 1);
}

// ---- a display that cannot be opened ---------------------------------------

TEST(DesktopVideo, NoVideoDriverIsReportedWithTheModeMessageNotACrash) {
    // A video subsystem that does not start is tried once more, then named;
    // the open sets no mode without it (SDL would start one by itself). A child
    // process keeps the failed SDL start away from the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SDL_Quit();
            setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            const bool opened = video_open("Orchardia", 240, 320);
            std::exit(opened || screen ? 3 : 0);
        },
        ::testing::ExitedWithCode(0),
        "Couldn't initialize SDL_VIDEO \\(tried twice\\): .*\n(.|\n)*Couldn't set 240x320x16 video mode: the video "
        "did not start");
}

// ---- the real program -----------------------------------------------------

TEST(DesktopProgram, FullscreenOptionStartsInFullScreen) {
    TempGame game;
    // Return is pressed twice, with 40 frames between, to get past the opening screens. The menu
    // is then the state the dump has to show, with or without the option.
    const std::string script = game.script(
        "wait 3\nkey down 13\nkey up 13\nwait 40\nkey down 13\nkey up 13\nwait 10\n"
        "dump " + game.path("d.txt") + "\nquit\n");
    for (bool full : {true, false}) {
        std::vector<std::string> args = {"--fast", "--seed", "3", "--script", script};
        if (full) args.push_back("--fullscreen");
        TempGame::Result r = game.run(args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::map<std::string, std::string> d = read_dump(game.path("d.txt"));
        // Looking up a missing name in the map gives an empty string, so a line absent from the
        // dump fails the comparison instead of ending the test with an exception.
        EXPECT_EQ(d["video_fullscreen"], full ? "1" : "0");
        EXPECT_EQ(d["screen_fullscreen"], full ? "1" : "0");
        EXPECT_EQ(d["input_focus"], "1");
        EXPECT_EQ(d["play_frozen"], "0");
        EXPECT_EQ(d["StateName"], "intro") << "the game went on to the menu";
    }
}

}  // namespace
