// preferences.txt: what it may hold, where it lives, and the scale it keeps
// across runs of the real game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "app/preferences.h"
#include "app/settings.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"
#include "tests/support/game_runner.h"
#include "tests/support/process.h"
#include "tests/support/script_text.h"

namespace {

TEST(Preferences, FileTextAndItsFaults) {
    Preferences p;
    p.volume = 3;
    p.mute = true;
    p.scale = 4;
    EXPECT_EQ(preferences_text(p), "volume 3\nmute 1\nscale 4\n");
    Preferences back;
    std::vector<std::string> faults;
    ASSERT_TRUE(parse_preferences("# mine\n\nmute 1\r\nvolume 3\nscale 4\n", &back, &faults)) << faults.size();
    EXPECT_EQ(preferences_text(back), preferences_text(p));
    ASSERT_TRUE(parse_preferences("volume 0\n", &back, &faults));
    EXPECT_EQ(preferences_text(back), "volume 0\nmute 0\nscale 0\n") << "what is missing keeps its default";
    // The demo's switch is written only when it is off, and read back.
    Preferences no_demo;
    no_demo.demo_enabled = false;
    EXPECT_EQ(preferences_text(no_demo), "volume 10\nmute 0\nscale 0\ndemo_enabled 0\n");
    ASSERT_TRUE(parse_preferences(preferences_text(no_demo), &back, &faults));
    EXPECT_FALSE(back.demo_enabled);

    // Each bad line lies between two good ones: it is named with its number
    // and its setting keeps its default; the good lines count.
    const std::string settings =
        "volume 0-10, mute 0-1, scale 0-4, effects_volume 0-10, fullscreen 0-1, early_turns 0-1, demo_enabled 0-1";
    const std::string ranges = "(" + settings + ")";
    struct Case {
        std::string line, fault;
    } cases[] = {
        {"volume 11", "volume \"11\" is outside 0-10"},
        {"volume -1", "volume \"-1\" is not a whole number"},
        {"mute 2", "mute \"2\" is outside 0-1"},
        {"mute yes", "mute \"yes\" is not a whole number"},
        {"scale 5", "scale \"5\" is outside 0-4"},
        {"volume", "\"volume\" needs one value " + ranges},
        {"volume 4 5", "\"volume\" needs one value " + ranges},
        {"volume 99999999999", "volume \"99999999999\" is outside 0-10"},
        {"loud/ness 3", "unknown setting \"loud/ness\" (the settings are " + settings + ")"},
        {std::string("vol\0ume 3", 9), "unknown setting \"vol\\0ume\" (the settings are " + settings + ")"},
        {"effects_volume 11", "effects_volume \"11\" is outside 0-10"},
        {"fullscreen 2", "fullscreen \"2\" is outside 0-1"},
        {"early_turns on", "early_turns \"on\" is not a whole number"},
        {"scale \xE2\x80\xAE" "3", "scale \"\\u202E3\" is not a whole number"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(parse_preferences("mute 1\n" + c.line + "\nscale 3\n", &back, &faults)) << c.line;
        ASSERT_EQ(faults.size(), 1u) << c.line;
        EXPECT_EQ(faults[0], "line 2: " + c.fault) << c.line;
        EXPECT_EQ(preferences_text(back), "volume 10\nmute 1\nscale 3\n") << c.line;
    }

    // A setting of another game, and a binding's line, are kept as they are,
    // after the settings, and are no fault.
    ASSERT_TRUE(parse_preferences("loudness 9\nvolume 4\nkeys.up 273\ncolour.theme  dark blue\n", &back, &faults));
    EXPECT_EQ(preferences_text(back), "volume 4\nmute 0\nscale 0\nkeys.up 273\nloudness 9\ncolour.theme  dark blue\n");
    // The settings beyond the first three only when they are not at their defaults.
    Preferences more;
    more.effects_volume = 0;
    more.early_turns = true;
    EXPECT_EQ(preferences_text(more), "volume 10\nmute 0\nscale 0\neffects_volume 0\nearly_turns 1\n");

    // The writer keeps to the ranges the reader takes.
    Preferences wild;
    wild.volume = 99;
    wild.scale = -7;
    EXPECT_EQ(preferences_text(wild), "volume 10\nmute 0\nscale 0\n");
}

// Random preferences, written and read back, are themselves.
TEST(Preferences, RandomValuesReadBackEqual) {
    std::mt19937 random(29);
    for (int round = 0; round < 2000; ++round) {
        Preferences p;
        for (const PreferenceSetting &s : preference_settings())
            s.set(p, s.low + static_cast<int>(random() % static_cast<unsigned>(s.high - s.low + 1)));
        Preferences back;
        std::vector<std::string> faults;
        ASSERT_TRUE(parse_preferences(preferences_text(p), &back, &faults));
        for (const PreferenceSetting &s : preference_settings()) ASSERT_EQ(s.get(back), s.get(p)) << s.name;
    }
}

// Preferences in a folder of their own, written by this process and by
// children of it, as by copies of the game.
class PreferencesFolder : public DataFolderTest {
protected:
    void TearDown() override {
        DataFolderTest::TearDown();
        preferences = Preferences();
    }
};

// A copy started with --scale 1 remembers it while another, running since
// before, changes the volume: the file keeps both changes.
TEST_F(PreferencesFolder, OnlyTheSettingJustChangedIsWritten) {
    read_preferences();  // the copy running since before: the defaults
    write_file(dir.file("preferences.txt"), "volume 10\nmute 0\nscale 1\n");  // the other copy's --scale 1
    preferences.volume = 9;
    write_preferences();
    EXPECT_EQ(read_file(dir.file("preferences.txt")), "volume 9\nmute 0\nscale 1\n");
    write_file(dir.file("preferences.txt"), "volume 9\nmute 1\nscale 1\n");  // and then its mute
    remember_scale(3);
    EXPECT_EQ(read_file(dir.file("preferences.txt")), "volume 9\nmute 1\nscale 3\n");
}

// Copies each changing a setting of their own at the same moment, in 20
// rounds: every change is in the file.
TEST_F(PreferencesFolder, CopiesChangingAtOnceKeepEveryChange) {
    for (int round = 0; round < 20; ++round) {
        std::remove(dir.file("preferences.txt").c_str());
        read_preferences();
        ASSERT_TRUE(run_copies_at_once(3, [round](int c) {
            if (c == 0) preferences.volume = round % 10;
            if (c == 1) preferences.mute = true;
            if (c == 2) preferences.scale = 1 + round % 4;
            write_preferences();
        }));
        EXPECT_EQ(read_file(dir.file("preferences.txt")), "volume " + std::to_string(round % 10) +
                                                              "\nmute 1\nscale " + std::to_string(1 + round % 4) +
                                                              "\n")
            << "round " << round;
    }
}

TEST(Preferences, PortableFolderElseTheConfigFolder) {
    const char *old_home = std::getenv("HOME");
    // Copied because setenv below may invalidate the pointer getenv returned; afterwards old_home
    // only tells whether HOME was set at all.
    const std::string home = old_home ? old_home : "";
    struct Case {
        const char *what;
        std::string save, config;
        // Keeps an empty XDG_CONFIG_HOME apart from an unset one; both must fall back to .config
        // under HOME.
        bool config_set;
        std::string want;
    } cases[] = {
        {"portable", "", "/x", true, "/game/media/preferences.txt"},
        {"installed, XDG_CONFIG_HOME", "/d/", "/cfg", true, "/cfg/orchardia/preferences.txt"},
        {"installed, trailing slash", "/d/", "/cfg//", true, "/cfg/orchardia/preferences.txt"},
        {"installed, relative", "/d/", "cfg", true, "/home/u/.config/orchardia/preferences.txt"},
        {"installed, empty", "/d/", "", true, "/home/u/.config/orchardia/preferences.txt"},
        {"installed, unset", "/d/", "", false, "/home/u/.config/orchardia/preferences.txt"},
    };
    setenv("HOME", "/home/u", 1);
    for (const Case &c : cases) {
        media_dir = "/game/media/";
        save_dir = c.save;
        if (c.config_set)
            setenv("XDG_CONFIG_HOME", c.config.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(preferences_path(), c.want) << c.what;
    }
    unsetenv("XDG_CONFIG_HOME");
    if (old_home)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
    // An empty save_dir selects the portable folder, so the last case's "/d/" must not stay behind
    // for later tests in this process.
    save_dir.clear();
}

// --scale is remembered and taken when no scale is asked for; a larger one
// than fits is not (headless, what fits is config.tll's scale).
TEST(PreferencesE2E, ChosenScaleIsRemembered) {
    // One game folder serves all the runs: each starts with the preferences.txt the run before it
    // left, so the order of the table matters.
    TempGame game;
    const std::string look = game.script(script_to_menu() + "dump " + game.path("d") + "\nquit\n");
    // The second run passes no scale and gets the saved 1. The fourth finds 4 saved but runs at
    // ORCHARDIA_TEST_SCALE, and the file must still say 4: falling back doesn't overwrite the
    // choice.
    struct Run {
        std::vector<std::string> args;
        std::string scale, file;
    } runs[] = {
        {{"--scale", "1"}, "1", "volume 10\nmute 0\nscale 1\n"},
        {{}, "1", "volume 10\nmute 0\nscale 1\n"},
        {{"--scale", "4"}, "4", "volume 10\nmute 0\nscale 4\n"},
        {{}, std::to_string(ORCHARDIA_TEST_SCALE), "volume 10\nmute 0\nscale 4\n"},
    };
    for (const Run &run : runs) {
        std::vector<std::string> args = {"--fast", "--script", look};
        args.insert(args.end(), run.args.begin(), run.args.end());
        TempGame::Result r = game.run(args);
        // Stops at the first failed run, since the dump and preferences read below could be left
        // over from an earlier one.
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // The count printed on failure tells the runs apart: 5 arguments with --scale, 3 without.
        EXPECT_EQ(read_dump(game.path("d"))["scale"], run.scale) << args.size();
        EXPECT_EQ(read_file(game.media("preferences.txt")), run.file);
    }
}

// A scale whose pictures cannot be read (its folder there, its pack index
// gone) is named and passed over, whether remembered or asked for, and a
// refused --scale leaves the remembered scale as it was.
TEST(PreferencesE2E, AScaleWhosePicturesCannotBeReadIsNamedAndPassedOver) {
    TempGame game;
    const int other = ORCHARDIA_TEST_SCALE == 1 ? 3 : 1;  // below the file's: a remembered one is taken
    const int broken = ORCHARDIA_TEST_SCALE == 3 ? 2 : 3;
    game.remove_media("scale" + std::to_string(broken) + "/gfx.def");
    const std::string look = game.script(script_to_menu() + dump_to(game, "d") + "quit\n");
    const std::string kept = "volume 10\nmute 0\nscale " + std::to_string(other) + "\n";
    game.write_media("preferences.txt", kept);
    // Asked for: named, and the remembered scale chooses, as without --scale.
    TempGame::Result r = game.run({"--fast", "--scale", std::to_string(broken), "--script", look});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string index = game.media("scale" + std::to_string(broken) + "/gfx.def");
    EXPECT_NE(r.err.find("No pictures for scale " + std::to_string(broken) + ": " + index +
                         " cannot be read: No such file or directory; the scale is chosen as without --scale"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_dump(game.path("d"))["scale"], std::to_string(other));
    EXPECT_EQ(read_file(game.media("preferences.txt")), kept) << "the remembered scale stays";
    // Remembered: named, and the next rule chooses.
    game.write_media("preferences.txt", "volume 10\nmute 0\nscale " + std::to_string(broken) + "\n");
    game.write_media("config.tll", "0 4 960 1280\n");  // the file's scale above the broken one
    r = game.run({"--fast", "--script", look});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("No pictures for the remembered scale " + std::to_string(broken) + ": " + index),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_dump(game.path("d"))["scale"], "4");
}

}  // namespace
