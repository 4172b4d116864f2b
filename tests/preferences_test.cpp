// preferences.txt: what it may hold, where it lives, and the scale it keeps
// across runs of the real game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/preferences.h"
#include "app/settings.h"
#include "tests/support/files.h"
#include "tests/support/game_runner.h"
#include "tests/support/script_text.h"

namespace {

// Compares settings by turning them back into text, so one string equality covers all three
// fields. The parsed sample puts mute before volume and adds a comment, a blank line and a CRLF
// ending, none of which may change the result.
TEST(Preferences, FileTextAndItsFaults) {
    Preferences p;
    p.volume = 3;
    p.mute = true;
    p.scale = 4;
    EXPECT_EQ(preferences_text(p), "volume 3\nmute 1\nscale 4\n");
    Preferences back;
    std::string error;
    ASSERT_TRUE(parse_preferences("# mine\n\nmute 1\r\nvolume 3\nscale 4\n", &back, &error)) << error;
    EXPECT_EQ(preferences_text(back), preferences_text(p));
    // back still holds volume 3, mute 1 and scale 4 from the parse above, so the zeros expected
    // below also show that a parse starts from the defaults and doesn't merge into the old values.
    ASSERT_TRUE(parse_preferences("volume 0\n", &back, &error));
    EXPECT_EQ(preferences_text(back), "volume 0\nmute 0\nscale 0\n") << "what is missing keeps its default";

    const std::string needs = "\" needs one value (volume 0-10, mute 0 or 1, scale 0-4)";
    struct Case {
        const char *text;
        std::string fault;
    } cases[] = {
        {"volume 11\n", "line 1: \"volume" + needs},
        {"volume -1\n", "line 1: \"volume" + needs},
        {"mute 2\n", "line 1: \"mute" + needs},
        {"mute yes\n", "line 1: \"mute" + needs},
        {"scale 5\n", "line 1: \"scale" + needs},
        {"volume\n", "line 1: \"volume" + needs},
        {"mute 0\nvolume 4 5\n", "line 2: \"volume" + needs},
        {"volume 99999999999\n", "line 1: \"volume" + needs},
        {"loudness 3\n", "line 1: unknown setting \"loudness\""},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(parse_preferences(c.text, &back, &error)) << c.text;
        EXPECT_EQ(error, c.fault) << c.text;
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

}  // namespace
