// The asset loader in-process on the built media: every picture, font and
// effect of the catalogue with its frame size and position, from the packs
// and from loose files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/automation.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/settings.h"
#include "app/startup.h"
#include "game/levels.h"
#include "res/assets.h"
#include "res/audio.h"
#include "res/pack.h"
#include "app/states.h"
#include "tests/support/game_runner.h"
#include "tests/support/video_fixture.h"

namespace {

const int s = ORCHARDIA_TEST_SCALE;

struct AssetsTest : ::testing::Test {
    void SetUp() override {
        alarm(60);  // a loader waiting for input that never comes ends the program
        open_test_video(240 * s, 320 * s);
        scale = s;
        fast_frames = true;
        std::memset(&input, 0, sizeof input);
        input.hold_off_frames = 12;
        // A key already pressed ends the start picture; let go and pressed
        // afresh, it answers the prompt.
        input.last_key_down = key_action;
        input.keys[key_action] = 1;
        scripts.write("answer.txt", "key up 13\nkey down 13\n");
        scripts.write("none.txt", "");
        ASSERT_TRUE(script_load(scripts.file("answer.txt")));
        std::memset(&levels, 0, sizeof levels);
        // Nothing left over from an earlier load.
        sprite *all[] = {&title_picture, &end_picture, &fruits_picture, &player_picture, &arrival_picture,
                         &spark_picture, &puff_picture, &smoke_picture, &exit_picture, &status_picture,
                         &credits_picture, &bar_font, &popup_font, &big_font, &small_font, &countdown_font};
        for (sprite *p : all) forget(*p);
        for (sprite &p : opponent_pictures) forget(p);
        for (sprite &p : stats_pictures) forget(p);
        music_volume = sound_volume = -1;
        menu_cursor = 7;
    }
    static void forget(sprite &p) {
        if (p.image) SDL_FreeSurface(p.image);
        p.image = nullptr;
        p.x = p.y = p.frame_w = p.frame_h = 0;
        p.width = p.height = 0;
    }
    ScratchDir scripts;
    void TearDown() override {
        script_load(scripts.file("none.txt"));
        alarm(0);
        close_test_video();
    }
    void check_catalogue() {
        const float f16 = 16.0f * s;
        struct Frame {
            const char *name;
            const sprite &picture;
            float frame;
        };
        const Frame frames[] = {
            {"fruits", fruits_picture, f16},       {"player", player_picture, f16},
            {"arrival", arrival_picture, 24.0f * s}, {"puff", puff_picture, 2.0f * s},
            {"smoke", smoke_picture, 10.0f * s},   {"exit", exit_picture, 24.0f * s},
        };
        for (const Frame &f : frames) {
            ASSERT_NE(f.picture.image, nullptr) << f.name;
            EXPECT_FLOAT_EQ(f.picture.frame_w, f.frame) << f.name;
            EXPECT_FLOAT_EQ(f.picture.frame_h, f.frame) << f.name;
        }
        for (int i = 0; i < 10; i++) {
            ASSERT_NE(opponent_pictures[i].image, nullptr) << "opponent " << i;
            EXPECT_FLOAT_EQ(opponent_pictures[i].frame_w, f16) << i;
            EXPECT_FLOAT_EQ(opponent_pictures[i].frame_h, f16) << i;
        }
        // Pictures drawn whole keep their own size as their frame; the
        // compact ones may hold only their file until a screen draws them.
        for (const sprite *p : {&spark_picture, &status_picture, &end_picture, &credits_picture, &title_picture}) {
            ASSERT_TRUE(p->loaded());
            EXPECT_FLOAT_EQ(p->frame_w, static_cast<float>(p->width));
        }
        for (sprite &p : stats_pictures) {
            ASSERT_TRUE(p.loaded());
            SDL_Surface *made = p.surface();
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->w, p.width);
            EXPECT_EQ(made->h, p.height);
        }
        EXPECT_FLOAT_EQ(stats_pictures[1].y, 210.0f * s);
        EXPECT_FLOAT_EQ(stats_pictures[2].x, 18.0f * s);
        EXPECT_FLOAT_EQ(stats_pictures[0].x + stats_pictures[0].y + stats_pictures[3].x + stats_pictures[3].y, 0.0f);
        struct Font {
            const char *name;
            const BitmapFont &font;
            int space_w, line_h;
        };
        const Font fonts[] = {
            {"bar", bar_font, 6, 0},       {"popup", popup_font, 4, 0},        {"big", big_font, 9, 23},
            {"small", small_font, 5, 19},  {"countdown", countdown_font, 5, 0},
        };
        for (const Font &f : fonts) {
            ASSERT_TRUE(f.font.loaded()) << f.name;
            EXPECT_EQ(f.font.space_w, f.space_w * s) << f.name;
            EXPECT_EQ(f.font.line_h, f.line_h * s) << f.name;
            EXPECT_GT(f.font.glyph_count, 0) << f.name;
        }
        for (int i = 0; i < 8; i++) EXPECT_GT(sounds[i].frames(), 0u) << "sound " << i;
        // The level file was read: the first level has a player start.
        EXPECT_GE(levels.points[0][0][0], 1);
        EXPECT_LE(levels.points[0][0][0], 15);
        EXPECT_EQ(music_volume, 96);
        EXPECT_EQ(sound_volume, 128);
        EXPECT_EQ(menu_cursor, 10);
    }
};

TEST_F(AssetsTest, LoadsTheWholeCatalogueFromThePacks) {
    media_dir = ORCHARDIA_MEDIA;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(run_start_screens());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("Couldn't"), std::string::npos) << err;
    EXPECT_GT(gfx.count, 0);
    check_catalogue();
    // The title picture ends as the menu's picture, not the waiting screens'.
    const int title = FindEntry(gfx, "tytulowa.jpg");
    EXPECT_STREQ(gfx.entries[title].name, "tytulowa.jpg");
}

// The start picture polls once a frame, each poll followed by the frame
// timer's wait, instead of spinning on the input queue.
TEST_F(AssetsTest, StartPictureWaitsOneFramePerPoll) {
    media_dir = ORCHARDIA_MEDIA;
    input.last_key_down = 0;
    input.keys[key_action] = 0;
    ScratchDir dir;
    // The action key on the seventh poll; the prompt takes its release, then a fresh press.
    dir.write("keys.txt", "wait 6\nkey down 13\nkey up 13\nkey down 13\n");
    dir.write("none.txt", "");
    ASSERT_TRUE(script_load(dir.file("keys.txt")));
    static int sleeps;
    sleeps = 0;
    set_timer_hooks([] { return 0u; }, [](uint32_t) { ++sleeps; });
    fast_frames = false;
    set_period(40);
    start();
    ::testing::internal::CaptureStderr();
    const bool done = run_start_screens();
    ::testing::internal::GetCapturedStderr();
    set_timer_hooks(nullptr, nullptr);
    ASSERT_TRUE(script_load(dir.file("none.txt")));
    EXPECT_TRUE(done);
    EXPECT_EQ(sleeps, 7) << "one frame's wait for each poll without an answer";
    EXPECT_EQ(menu_cursor, 10);
}

// The start sequence both entries run, from start-up to the menu: the steps it
// enters, in order, and where it waits, skips or stops.
TEST_F(AssetsTest, TheStartSequenceEntersItsStepsInOrder) {
    using S = StartStep;
    struct Case {
        const char *what;
        const char *script;   // one event a poll: a press ends the start picture, a fresh one answers the prompt
        const char *removed;  // a media file taken away, or none
        StartResult result;
        int waits;            // passes that end waiting for input
        bool running;         // the game goes on to the menu (not quit)
        std::vector<S> steps;
    };
    const Case cases[] = {
        {"a key at once, again for the question", "key down 13\nkey up 13\nkey down 13\n", nullptr,
         StartResult::done, 1, true,
         {S::start_picture, S::wait_for_user, S::loading, S::sound_prompt, S::menu, S::done}},
        {"a key on the third look", "wait 2\nkey down 13\nkey up 13\nkey down 13\n", nullptr, StartResult::done, 3,
         true,
         {S::start_picture, S::wait_for_user, S::loading, S::sound_prompt, S::menu, S::done}},
        {"the window closed at the start picture", "wait 1\nquit\n", nullptr, StartResult::done, 1, false,
         {S::start_picture, S::wait_for_user, S::menu, S::done}},
        {"no picture index", "key down 13\n", "gfx.def", StartResult::failed, 0, true, {S::start_picture}},
        {"no level file", "key down 13\n", "data.lvl", StartResult::failed, 0, true,
         {S::start_picture, S::wait_for_user, S::loading}},
    };
    static std::vector<S> entered;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempGame game;
        if (c.removed) game.remove_media(c.removed);
        ASSERT_TRUE(script_load(game.script(c.script)));
        entered.clear();
        ::testing::internal::CaptureStderr();
        begin_start(game.path("orchardia"));
        int waits = 0;
        StartResult r;
        while ((r = start_pass([](S step) { entered.push_back(step); })) == StartResult::wait && waits < 10) waits++;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(r, c.result) << err;
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(entered, c.steps);
        EXPECT_EQ(running, c.running) << "the quit request honoured";
        if (c.removed) {
            EXPECT_NE(err.find(c.removed), std::string::npos) << "the message names the file: " << err;
        }
        ASSERT_TRUE(script_load(game.script("")));
    }
}

TEST_F(AssetsTest, LoadsTheSameFromLooseFiles) {
    // A media folder whose gfx index holds only its end row, with every stored
    // picture beside it as a file.
    ScratchDir dir;
    const std::string from = ORCHARDIA_MEDIA;
    std::istringstream def(read_file(from + "gfx.def"));
    const std::string pak = read_file(from + "gfx.pak");
    std::string name;
    long offset = 0, size = 0;
    int files = 0;
    while (def >> name >> offset >> size) {
        if (name == "end") break;
        dir.write(name, pak.substr(offset, size));
        files++;
    }
    ASSERT_GT(files, 30);
    dir.write("gfx.def", "end 0 0\n");
    dir.write("gfx.pak", "");
    for (const char *copy : {"msx.def", "msx.pak", "data.lvl", "BahamasHeavy22.txt", "chalk14bold.txt",
                             "MaszynaAEG28Bold.txt", "MaszynaAEG16Bold.txt", "BNJinx100.txt"})
        dir.write(copy, read_file(from + copy));
    media_dir = dir.path();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(run_start_screens());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(gfx.count, 0);
    EXPECT_EQ(err.find("Couldn't"), std::string::npos) << err;
    check_catalogue();
}

}  // namespace
