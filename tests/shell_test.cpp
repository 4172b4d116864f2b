// The application shell: frame timer, number text, the random numbers, state
// dispatch, input record, key maps, paths and display settings.
#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/loop.h"
#include "app/number_text.h"
#include "app/random.h"
#include "app/settings.h"
#include "app/states.h"
#include "gfx/video.h"
#include "tests/support/damage.h"
#include "tests/support/video_fixture.h"

namespace {
// The clock that the frame timer reads through fake_ticks. It moves only when a test assigns it,
// so each wait is worked out from an exact time.
uint32_t fake_now = 0;
std::vector<uint32_t> sleeps;
uint32_t fake_ticks() { return fake_now; }
// Records the requested sleep without moving fake_now. A test can therefore tell a skipped sleep
// (empty list) from a sleep of 0 ms (one entry).
void fake_sleep(uint32_t ms) { sleeps.push_back(ms); }

// Puts the frame timer on the fake clock for one test. The hooks and fast_frames are globals, so
// SetUp clears fast mode and TearDown passes null hooks to keep the fakes out of later tests.
struct TimerHooks : ::testing::Test {
    void SetUp() override {
        sleeps.clear();
        set_timer_hooks(fake_ticks, fake_sleep);
        fast_frames = false;
    }
    void TearDown() override { set_timer_hooks(nullptr, nullptr); }
};
}  // namespace

TEST(FrameTimer, RateIsTruncatedFromSinglePrecision) {
    set_period(40);
    EXPECT_EQ(rate(), 25);
    // 1000 / 33 is 30.3, and the fraction is dropped rather than rounded up, so the rate is 30.
    set_period(33);
    EXPECT_EQ(rate(), 30);
    set_period(1000 / 25);
    EXPECT_EQ(rate(), 25);
}

TEST_F(TimerHooks, WaitFrameCases) {
    struct Case {
        const char *what;
        uint32_t deadline, now;
        int expected_sleep;  // -1: no sleep
        uint32_t expected_deadline;
    };
    // With a period of 40, an early or punctual frame moves the deadline on from the old deadline
    // (1040 to 1080), so pacing doesn't drift. A late frame, or one more than a period ahead,
    // restarts from now: 1050 gives 1090, 1000 gives 1040. The times are 32-bit and wrap: in the
    // sixth case 0xFFFFFFF0 + 40 is 0x18, which equals the old deadline only because of the wrap.
    const Case cases[] = {
        {"early: sleep the rest", 1040, 1010, 30, 1080},
        {"late: no sleep, restart from now", 1040, 1050, -1, 1090},
        {"exactly on time: no sleep", 1040, 1040, -1, 1080},
        {"more than a period ahead: one period", 2000, 1000, 40, 1040},
        {"counter wrapped, deadline not: one period", 0xFFFFFFF0u, 10, 40, 50},
        {"deadline wrapped, counter not: counts as late", 0x18, 0xFFFFFFF0u, -1, 0x18},
        {"early across the wrap", 0x10, 0x8, 8, 0x38},
    };
    for (const Case &c : cases) {
        set_period(40);
        frame_timer.deadline = c.deadline;
        fake_now = c.now;
        // The list grows across waits, so it is emptied for each case; otherwise the size check
        // would count the sleeps of earlier cases.
        sleeps.clear();
        wait_frame();
        if (c.expected_sleep < 0) {
            EXPECT_TRUE(sleeps.empty()) << c.what;
        } else {
            ASSERT_EQ(sleeps.size(), 1u) << c.what;
            EXPECT_EQ(sleeps[0], static_cast<uint32_t>(c.expected_sleep)) << c.what;
        }
        EXPECT_EQ(frame_timer.deadline, c.expected_deadline) << c.what;
    }
}

// Fast mode must leave the deadlines exactly as normal mode would: start at 100 gives 140, and the
// wait at 110 gives 180. Only the 30 ms sleep between them is left out.
TEST_F(TimerHooks, FastModeKeepsArithmeticButNeverSleeps) {
    set_period(40);
    fake_now = 100;
    start();
    EXPECT_EQ(frame_timer.deadline, 140u);
    fast_frames = true;
    fake_now = 110;
    wait_frame();
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(frame_timer.deadline, 180u);
    fast_frames = false;
}

TEST(NumberText, SignedDecimalInOneBuffer) {
    EXPECT_STREQ(number_text(-5), "-5");
    EXPECT_STREQ(number_text(0), "0");
    // INT_MIN has no positive counterpart in int, so a conversion that simply negates the value
    // would overflow here.
    EXPECT_STREQ(number_text(INT_MIN), "-2147483648");
    // Both calls return the same address, so the second overwrites the first text: "12" reads as
    // "345" afterwards. A caller that needs two numbers at once must copy or draw the first before
    // asking for the second.
    char *first = number_text(12);
    char *second = number_text(345);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "345");
}

namespace {
// The order in which the state handlers below ran. Each adds its own letter, and two of them also
// change the state while dispatch is still walking the table.
std::vector<std::string> visits;
void to_intro() { visits.push_back("a"); set_state(State::intro); }
void in_b() { visits.push_back("b"); }
void back_to_a() { visits.push_back("c"); set_state(State::init_intro); }
}  // namespace

// The game's numbers are the C library's rand() after srand with the same
// seed (0 among them, which the library takes as 1), and a position taken
// after some draws brings them back from anywhere.
TEST(Random, TheCLibrarysNumbersAndBackFromAPosition) {
    for (unsigned seed : {0u, 1u, 2024u, 4294967295u}) {
        std::srand(seed);
        // All 2000 expected draws are taken before seed_random is called, so the comparison holds
        // even if the two generators were to share state.
        std::vector<int> want(2000);
        for (int &v : want) v = std::rand();
        seed_random(seed);
        for (size_t i = 0; i < 1000; i++) ASSERT_EQ(random_number(), want[i]) << "seed " << seed << ", draw " << i;
        const RandomPosition at = random_position();
        EXPECT_EQ(at.seed, seed);
        EXPECT_EQ(at.draws, 1000u);
        // Moves the generator to another seed and another draw count, so restore_random has to
        // rebuild everything from the saved position. For the largest seed, seed + 1 wraps to 0,
        // which is well defined for unsigned.
        seed_random(seed + 1);
        random_number();
        restore_random(at);
        for (size_t i = 1000; i < 2000; i++) ASSERT_EQ(random_number(), want[i]) << "seed " << seed << ", draw " << i;
        // The count runs from the seed and not from the restore: 1000 draws before the saved
        // position plus 1000 after it.
        EXPECT_EQ(random_position().draws, 2000u);
    }
}

TEST(Dispatch, LaterStateRunsInSamePassEarlierInNext) {
    // Row order decides when a new state runs. Dispatch goes down the table once, so init_intro in
    // row 0 can hand over to intro in row 1 within the same pass, while start_level in row 3 hands
    // back to a row already passed. The skill row has no handler and must be stepped over.
    const Mode table[] = {{State::init_intro, "init_intro", Drops::nothing, to_intro, nullptr, nullptr},
                          {State::intro, "intro", Drops::nothing, in_b, nullptr, nullptr},
                          {State::skill, "poziom_trudnosci", Drops::nothing, nullptr, nullptr, nullptr},
                          {State::start_level, "wybierz_level", Drops::nothing, back_to_a, nullptr, nullptr}};
    visits.clear();
    set_state(State::init_intro);
    dispatch(table, 4);
    EXPECT_EQ(visits, (std::vector<std::string>{"a", "b"}));

    visits.clear();
    set_state(State::start_level);
    dispatch(table, 4);
    EXPECT_EQ(visits, (std::vector<std::string>{"c"}));
    // The change of state takes effect at once even though its handler has not run; "a" would be
    // added only by the next dispatch.
    EXPECT_EQ(current_state(), State::init_intro);

    visits.clear();
    set_state(State::skill);
    dispatch(table, 4);
    EXPECT_TRUE(visits.empty());
}

// The names are what the state dump shows and the scripts' tests read; the
// entry step drops what the state's row says of the input that led to it.
TEST(States, NamesAsTheDumpShowsThemAndTheirEntrySteps) {
    // Only none and intro keep the input that led to them; every other row drops keys and taps
    // alike.
    const struct {
        State state;
        const char *name;
        bool drops_keys, drops_taps;
    } cases[] = {
        {State::none, "", false, false},
        {State::init_intro, "init_intro", true, true},
        {State::intro, "intro", false, false},
        {State::skill, "poziom_trudnosci", true, true},
        {State::start_level, "wybierz_level", true, true},
        {State::init_game, "init_game", true, true},
        {State::howtoplay, "howtoplay", true, true},
        {State::credits, "credits", true, true},
        {State::gameover, "gameover", true, true},
        {State::the_end, "the_end", true, true},
        {State::controls, "controls", true, true},
        {State::name_entry, "high_score_name", true, true},
        {State::high_scores, "high_scores", true, true},
        {State::play, "gra", true, true},
    };
    for (const auto &c : cases) {
        input_reset();
        // The key goes in before the stylus because a key press is not accepted while the stylus
        // is held down, as HeldStylusClicksAgainEveryHoldOff expects.
        input_event(InputEvent::key_down, 39, 0);
        input_event(InputEvent::stylus_down, 30, 40);
        set_state(c.state);
        EXPECT_EQ(current_state(), c.state) << c.name;
        EXPECT_EQ(StateName, c.name);
        EXPECT_EQ(input.last_key_down == 0 && input.keys[key_right] == 0, c.drops_keys) << c.name;
        EXPECT_EQ(input.stylus_down == 0 && input.press_x == 0, c.drops_taps) << c.name;
        // Another entry step asked for in place of the row's.
        input_event(InputEvent::key_down, 39, 0);
        // The explicit argument overrides the row. In the states that drop keys, the first press
        // is already gone, so last_key_down can only come from the press just made, and it must
        // survive this second entry.
        set_state(c.state, Drops::nothing);
        EXPECT_EQ(input.last_key_down, key_right) << c.name;
    }
    // The current state is global; going back to none keeps the last row, play, from carrying over
    // into later tests.
    set_state(State::none);
}

namespace {
// Gives each input test a known start. The period is set before input_reset because the reset
// derives the hold-off length from the frame rate. The display values select the standard key map,
// so code 39 means key_right and 37 means key_left.
struct InputFixture : ::testing::Test {
    void SetUp() override {
        set_period(40);
        input_reset();
        event_pump_reset();
        landscape = false;
        rotate_keys = 0;
        screen_width = 240;
        screen_height = 320;
    }
    // One poll without an event.
    void idle() {
        SDL_Event e;
        // Empties SDL's queue first, so that the poll that follows has no waiting event to take.
        while (SDL_PollEvent(&e)) {
        }
        input_poll();
    }
};
}  // namespace

TEST_F(InputFixture, ResetTakesHalfTheRateAsHoldOff) {
    // A 40 ms period is 25 frames a second, and half of that in whole numbers is 12. The reset
    // sets only this length; the running counter stays 0, so input is accepted straight away.
    EXPECT_EQ(input.hold_off_frames, 12);
    EXPECT_EQ(input.hold_off, 0);
}

TEST_F(InputFixture, HoldOffDropsPressesAndReleaseEndsIt) {
    input_event(InputEvent::key_down, 39, 0);
    EXPECT_EQ(key_pressed(key_right), 1);
    hold_input();
    EXPECT_EQ(key_pressed(key_right), 0) << "nothing is reported during a hold-off";

    input_event(InputEvent::key_down, 37, 0);  // dropped entirely
    EXPECT_EQ(input.keys[key_left], 0);
    EXPECT_EQ(input.last_key_down, key_right);

    // A release gets through although a press would not. It ends the hold-off early, and the press
    // of key_left is lost rather than delayed, so that key still reads as up.
    input_event(InputEvent::key_up, 39, 0);
    EXPECT_EQ(input.hold_off, 0);
    EXPECT_EQ(input.last_key_up, key_right);
    EXPECT_EQ(key_pressed(key_right), 0);
    EXPECT_EQ(key_pressed(key_left), 0) << "a key pressed during the hold-off must be pressed again";
}

TEST_F(InputFixture, HeldStylusClicksAgainEveryHoldOff) {
    input_event(InputEvent::stylus_down, 50, 60);
    input.click_x = input.click_y = 0;  // a screen consumed the click
    std::vector<int> reclick_polls;
    for (int poll = 1; poll <= 30; poll++) {
        // The click is cleared before each poll, so a 50 found afterwards was produced by that
        // very poll.
        input.click_x = 0;
        input_poll();
        if (input.click_x == 50) reclick_polls.push_back(poll);
    }
    // No hold-off is running at first, so poll 1 clicks at once. Each repeat click then starts a
    // hold-off of 12 frames, which puts the next ones at 1 + 12 = 13 and 13 + 12 = 25.
    EXPECT_EQ(reclick_polls, (std::vector<int>{1, 13, 25}));

    input_event(InputEvent::key_down, 39, 0);
    EXPECT_EQ(input.keys[key_right], 0) << "no key press while the stylus stays down";
    // The hold-off started by the click in poll 25 is still running after poll 30; lifting the
    // stylus ends it at once, as releasing a key does.
    input_event(InputEvent::stylus_up, 0, 0);
    EXPECT_EQ(input.stylus_down, 0);
    EXPECT_EQ(input.click_x, 0);
    EXPECT_EQ(input.hold_off, 0);
}

// The two clearing calls are narrower than input_reset. clear_stylus leaves the full 12 frames of
// hold-off in place, and clear_keys forgets the held key and the last press but keeps the last
// release, here key_action from code 13.
TEST_F(InputFixture, ClearStylusKeepsHoldOffAndClearKeysKeepsLastUp) {
    input_event(InputEvent::key_down, 13, 0);
    input_event(InputEvent::key_up, 13, 0);
    input_event(InputEvent::key_down, 40, 0);
    hold_input();
    clear_stylus();
    EXPECT_EQ(input.hold_off, 12);
    clear_keys();
    EXPECT_EQ(input.keys[key_down], 0);
    EXPECT_EQ(input.last_key_down, 0);
    EXPECT_EQ(input.last_key_up, key_action);
}

TEST_F(InputFixture, KeyMaps) {
    struct Case {
        int code, standard, portrait, landscape_device;
    };
    // The rotated maps turn only the four arrows: a quarter turn clockwise in the portrait column
    // (left becomes up) and the other way in the landscape_device column (left becomes down).
    // Digits and buttons that the standard map translates, such as 52 to key_left, pass through
    // both rotated maps as raw codes.
    const Case cases[] = {
        {37, key_left, key_up, key_down},    {38, key_up, key_right, key_left},
        {39, key_right, key_down, key_up},   {40, key_down, key_left, key_right},
        {13, key_action, 13, 13},            {52, key_left, 52, 52},
        {50, key_up, 50, 50},                {54, key_right, 54, 54},
        {56, key_down, 56, 56},              {53, key_action, 53, 53},
        {49, key_app1, 49, 49},              {193, key_app1, 193, 193},
        {55, key_app2, 55, 55},              {194, key_app2, 194, 194},
        {51, key_app3, 51, 51},              {195, key_app3, 195, 195},
        {57, key_app4, 57, 57},              {196, key_app4, 196, 196},
        {112, key_soft1, 112, 112},          {113, key_soft2, 113, 113},
        {255, 255, 255, 255},                {66, 66, 66, 66},
        // The codes the desktop's W A S D, Space, Escape, Backspace, P, Pause,
        // M, + - and H once borrowed are no handheld keys: every map leaves them
        // as they are (the desktop's keys reach the game through their own table).
        {87, 87, 87, 87},                    {65, 65, 65, 65},
        {83, 83, 83, 83},                    {68, 68, 68, 68},
        {32, 32, 32, 32},                    {27, 27, 27, 27},
        {8, 8, 8, 8},                        {80, 80, 80, 80},
        {19, 19, 19, 19},                    {77, 77, 77, 77},
        {187, 187, 187, 187},                {189, 189, 189, 189},
        {72, 72, 72, 72},
    };
    for (const Case &c : cases) {
        landscape = false;
        // Asking for rotation is not enough by itself: with a picture of 240x320 the standard map
        // still applies. It takes a picture wider than it is high, and the landscape flag then
        // chooses the direction of the turn.
        rotate_keys = 1;
        screen_width = 240;
        screen_height = 320;
        EXPECT_EQ(map_key(c.code), c.standard) << c.code;
        screen_width = 320;
        screen_height = 240;
        EXPECT_EQ(map_key(c.code), c.portrait) << c.code;
        landscape = true;
        EXPECT_EQ(map_key(c.code), c.landscape_device) << c.code;
        rotate_keys = 0;  // a landscape device without rotation uses the standard map
        EXPECT_EQ(map_key(c.code), c.standard) << c.code;
    }
}

TEST_F(InputFixture, QueuedEventsAreTakenOnePerPoll) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    ASSERT_NE(SDL_SetVideoMode(240, 320, 32, 0), nullptr);
    // Takes away what opening the video may have queued; an extra event would shift the sequence
    // of polls checked below.
    idle();
    input_reset();
    event_pump_reset();
    for (int i = 0; i < 5; i++) {
        SDL_Event e = {};
        e.type = SDL_USEREVENT;
        e.user.code = i % 2 == 0 ? scripted_key_down : scripted_key_up;
        // The key code travels inside the pointer field itself, so there is no memory behind it to
        // own or free.
        e.user.data1 = reinterpret_cast<void *>(static_cast<intptr_t>(39));
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    }
    std::vector<int> held;
    for (int poll = 0; poll < 6; poll++) {
        input_poll();
        held.push_back(input.keys[key_right]);
    }
    // The queue holds down, up, down, up, down. Taking one event per poll makes each short press
    // visible for a frame; draining the queue at once would show only the final state. The sixth
    // poll finds nothing, and the key stays held.
    EXPECT_EQ(held, (std::vector<int>{1, 0, 1, 0, 1, 1}));
    SDL_Quit();
}

TEST(Paths, MediaFolderBesideTheExecutable) {
    derive_paths("/opt/games/orchardia/orchardia");
    EXPECT_EQ(exe_dir, "/opt/games/orchardia/");
    EXPECT_EQ(media_dir, "/opt/games/orchardia/media/");
    // Without a slash there is no folder to take, so the media path becomes relative to the
    // working directory. For "/orchardia" the root slash has to be kept, or "/media/" would turn
    // into that same relative path.
    derive_paths("orchardia");
    EXPECT_EQ(exe_dir, "");
    EXPECT_EQ(media_dir, "media/");
    derive_paths("/orchardia");
    EXPECT_EQ(media_dir, "/media/");
}

TEST(Settings, ConfigVariants) {
    ScratchDir dir;
    media_dir = dir.path();
    struct Case {
        std::string what;
        bool present;
        std::string content;
        int rotate, scale, width, height;
        bool complains;
    };
    // White space is skipped however long it runs.
    const std::string padded = std::string(5000, ' ') + "\n1 2\t" + std::string(5000, '\n') + "320 240\n";
    // The four numbers are accepted together or not at all: "1 2" yields rotate 0, not the 1 that
    // was read, along with the defaults 2, 480 and 640. The limits themselves are allowed, so
    // scale 4 and size 8192 pass while 5 and 8193 fail.
    std::vector<Case> cases = {
        {"one line", true, "1 2 480 640", 1, 2, 480, 640, false},
        {"one number a line", true, "1\n2\n480\n640\n", 1, 2, 480, 640, false},
        {"text after the fourth is ignored", true, "0 1 240 320 whatever", 0, 1, 240, 320, false},
        {"long white space before the numbers", true, padded, 1, 2, 320, 240, false},
        {"two numbers only", true, "1 2", 0, 2, 480, 640, true},
        {"a word third", true, "1 2 wide 640", 0, 2, 480, 640, true},
        {"scale zero", true, "0 0 480 640", 0, 2, 480, 640, true},
        {"negative height", true, "0 2 480 -640", 0, 2, 480, 640, true},
        {"number beyond int", true, "0 2 99999999999 640", 0, 2, 480, 640, true},
        // Beyond what sizes and positions computed from them can hold.
        {"scale 5", true, "0 5 480 640", 0, 2, 480, 640, true},
        {"scale the largest int", true, "0 2147483647 480 640", 0, 2, 480, 640, true},
        {"width above 8192", true, "0 4 8193 640", 0, 2, 480, 640, true},
        {"the largest sizes", true, "0 4 8192 8192", 0, 4, 8192, 8192, false},
    };
    // The damage every reader is put through, done to the scale of a good
    // file: only junk after the four numbers leaves them usable; everything
    // else gives the default and a message.
    const std::string good = "1 3 720 960\n";
    // Offset 2 in the good text is the "3", the scale.
    for (const DamagedFile &c : damage(good, 2, std::string::npos)) {
        if (c.what.rfind("oversized", 0) == 0)
            cases.push_back({c.what, c.present, c.bytes, 1, 3, 720, 960, false});
        else
            cases.push_back({c.what, c.present, c.bytes, 0, 2, 480, 640, true});
    }
    // The good file cut short: the default until the fourth number has begun,
    // then that number as far as it goes.
    const int height_after_cut[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 96, 960, 960};  // 0: the default
    for (const DamagedFile &c : cuts(good, good.size())) {
        size_t n = 0;
        is_cut(c, &n);
        if (height_after_cut[n])
            cases.push_back({c.what, true, c.bytes, 1, 3, 720, height_after_cut[n], false});
        else
            cases.push_back({c.what, true, c.bytes, 0, 2, 480, 640, true});
    }
    // The settings are not reset between cases, so read_settings must write all four values each
    // time. After the padded file's 320x240, for instance, the two-number file has to bring back
    // 480x640 instead of leaving the old size.
    for (const Case &c : cases) {
        std::string path = media_dir + "config.tll";
        std::remove(path.c_str());
        if (c.present) write_file(path, c.content);
        testing::internal::CaptureStderr();
        read_settings();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(file_path, path) << c.what;
        EXPECT_EQ(rotate_keys, c.rotate) << c.what;
        EXPECT_EQ(scale, c.scale) << c.what;
        EXPECT_EQ(screen_width, c.width) << c.what;
        EXPECT_EQ(screen_height, c.height) << c.what;
        if (c.complains)
            EXPECT_NE(err.find(path), std::string::npos) << c.what << ": " << err;
        else
            EXPECT_EQ(err, "") << c.what;
        std::remove(path.c_str());
    }
}

TEST(Video, SquareAndLandscapeDisplays) {
    struct Case {
        int current_w, current_h;
        int expect_height;
        bool expect_landscape;
    };
    // On a 240x240 display the height becomes 480, the configured width and not the display's own.
    // Being square is not sufficient, since 600x600 and 0x0 keep 640. Any display here that is
    // wider than high sets landscape and leaves the height alone.
    const Case cases[] = {
        {480, 480, 480, false}, {240, 240, 480, false},  // square: height = configured width
        {320, 240, 640, true},  {1920, 1080, 640, true}, {480, 640, 640, false},
        {0, 0, 640, false},     {600, 600, 640, false},
    };
    for (const Case &c : cases) {
        screen_width = 480;
        screen_height = 640;
        landscape = false;
        apply_display_size(c.current_w, c.current_h);
        EXPECT_EQ(screen_height, c.expect_height) << c.current_w << "x" << c.current_h;
        EXPECT_EQ(landscape, c.expect_landscape) << c.current_w << "x" << c.current_h;
    }
}

TEST(Video, OneRowRectangleCopy) {
    open_test_video();
    ASSERT_NE(screen, nullptr);
    // The whole buffer is white, so only the rectangle passed to the copy decides which screen
    // pixels change.
    SDL_FillRect(screen2[1], nullptr, SDL_MapRGB(screen->format, 255, 255, 255));

    // The last two arguments are a width and a height, not a second corner: 240 and 1 cover x 0 to
    // 239 in row 120 alone, which the checks of rows 119 and 121 confirm.
    screen2_screen(1, 0, 120, 0, 120, 240, 1);

    auto pixel = [](int x, int y) {
        // The pitch is in bytes and may exceed the visible width, so it is divided by the 4 bytes
        // of a pixel to step through rows. The mask removes the top byte, which holds no color.
        return static_cast<Uint32 *>(screen->pixels)[y * screen->pitch / 4 + x] & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(0, 120), 0xFFFFFFu);
    EXPECT_EQ(pixel(239, 120), 0xFFFFFFu);
    EXPECT_EQ(pixel(0, 119), 0u);
    EXPECT_EQ(pixel(0, 121), 0u);
    free_screens();
    for (SDL_Surface *b : screen2) EXPECT_EQ(b, nullptr);
}

TEST(Video, OpenMakesThreeBackBuffersAndSetsTheCaption) {
    video_fullscreen = false;
    testing::internal::CaptureStderr();
    video_open("Orchardia", 240, 320);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(screen, nullptr) << err;
    EXPECT_EQ(screen->w, 240);
    EXPECT_EQ(screen->h, 320);
    EXPECT_EQ(err.find("Couldn't"), std::string::npos) << err;
    char *title = nullptr, *icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_STREQ(title, "Orchardia");
    EXPECT_EQ(icon, nullptr);
    // Walking over the buffers also creates the one that is otherwise made on first use, so all
    // three are present here. An equal depth lets pictures be copied to the screen without
    // converting it.
    for (SDL_Surface *b : screen2) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->w, screen->w);
        EXPECT_EQ(b->h, screen->h);
        EXPECT_EQ(b->format->BitsPerPixel, screen->format->BitsPerPixel);
    }
    SDL_FreeSurface(screen);
    screen = nullptr;
    free_screens();
    SDL_Quit();
}

// Buffer 2, which no screen draws into, is made on its first use: black, of
// the picture's size and format, as the others are made; again after the
// picture is resized.
TEST(Video, TheThirdBackBufferIsMadeOnItsFirstUse) {
    video_fullscreen = false;
    testing::internal::CaptureStderr();
    video_open("Orchardia", 240, 320);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(screen, nullptr);
    // The value is a pass number, not a size: pass 0 checks the 240x320 picture and ends by
    // resizing it, and pass 1 repeats the checks at 100x60, where buffer 2 must be missing again.
    for (int size : {0, 1}) {
        // made() only looks, while indexing creates a missing buffer. Checking buffer 2 with an
        // index here would make it and spoil the test.
        ASSERT_NE(screen2.made(0), nullptr);
        ASSERT_NE(screen2.made(1), nullptr);
        EXPECT_EQ(screen2.made(2), nullptr) << size;
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 200, 100, 50));  // not copied into it
        SDL_Surface *last = screen2[2];
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(screen2.made(2), last);
        EXPECT_EQ(screen2[2], last) << "made once";
        EXPECT_EQ(last->w, screen->w);
        EXPECT_EQ(last->h, screen->h);
        EXPECT_EQ(last->format->BitsPerPixel, screen2.made(1)->format->BitsPerPixel);
        EXPECT_EQ(last->format->Rmask, screen2.made(1)->format->Rmask);
        const Uint8 *row = static_cast<const Uint8 *>(last->pixels);
        bool black = true;
        // Rows are stepped by pitch but compared only over their visible bytes, because padding at
        // the end of a row is not part of the picture.
        for (int y = 0; y < last->h; y++, row += last->pitch)
            for (int i = 0; i < last->w * last->format->BytesPerPixel; i++) black = black && row[i] == 0;
        EXPECT_TRUE(black) << size;
        if (size == 0) {
            ASSERT_TRUE(resize_picture(100, 60));
        }
    }
    EXPECT_EQ(screen2.made(2)->w, 100);
    // The picture's size steers the keys (a landscape one turns them): the
    // tests after this one find it as the others leave it.
    ASSERT_TRUE(resize_picture(240, 320));
    free_screens();
    // Checked before the screen is released, so the null results come from free_screens having
    // ended creation on demand and not from a lack of a picture to copy the format from.
    for (int n = 0; n < 3; n++) EXPECT_EQ(screen2[n], nullptr) << "nothing is owed after free_screens";
    SDL_FreeSurface(screen);
    screen = nullptr;
    SDL_Quit();
}

TEST(Video, FailedCopiesNameTheirOperation) {
    open_test_video();
    ASSERT_NE(screen, nullptr);
    close_test_video();  // no back buffers: every copy fails
    struct Case {
        void (*copy)();
        const char *message;
    };
    const Case cases[] = {
        {[] { screen_screen2(0); }, "Blit error: screen_screen2(int n)\n"},
        {[] { screen2_screen(1); }, "Blit error: screen2_screen(int n)"},
        {[] { screen2_screen(2, 5, 6); }, "Blit error: screen2_screen(int n, int pos_x, int pos_y)"},
        {[] { screen2_screen(0, 0, 120, 0, 120, 240, 1); },
         "Blit error: screen2_screen(int n, int pos_x, int pos_y, int x, int y, int x1, int y1)"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        c.copy();
        // The comparison is exact, so each failed copy must report once and add nothing else. Only
        // the first message ends with a newline.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
}
