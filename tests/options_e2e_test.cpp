// The options page end to end through the real game: what the two volumes
// send to the audio device, the choices remembered across runs, and the
// preferences' lines of other games kept as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/game_runner.h"
#include "tests/support/process.h"
#include "tests/support/script_text.h"

namespace {

// From the live main menu onto the options page, live after its fade.
const std::string open_options = press_key("o") + "wait 40\n";

std::string times(const std::string &piece, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += piece;
    return t;
}

// The loudest sample of each tenth of a second of the recorded output.
std::vector<int> peaks(const std::string &raw) {
    std::vector<int> out;
    for (const std::vector<int16_t> &tenth : tenths_of_a_second(raw)) {
        int peak = 0;
        for (int16_t v : tenth) peak = std::max(peak, std::abs(static_cast<int>(v)));
        out.push_back(peak);
    }
    return out;
}

// The loudest sample of each burst of sound between silences.
std::vector<int> bursts(const std::vector<int> &p) {
    std::vector<int> out;
    bool in = false;
    for (int v : p) {
        if (v > 0 && !in) out.push_back(0);
        in = v > 0;
        if (in) out.back() = std::max(out.back(), v);
    }
    return out;
}

// The music's line softens the music alone; the effects' line plays an
// effect at its new level with the music silent.
TEST(OptionsE2E, EachVolumeChangesWhatTheDeviceGets) {
    TempGame game;
    const std::string raw = game.path("music.raw");
    std::string script = script_to_menu(true) + "wait 50\n" + open_options + "wait 25\n" +
                         times(press_key("left"), 8) + "wait 50\n" + dump_to(game, "music") + "quit\n";
    ProgramRun r = run_with_disk_audio(game, script, raw);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    Dump d = read_dump(game.path("music"));
    ASSERT_EQ(d["music_level"], "2");
    EXPECT_EQ(d["effects_level"], "10");
    EXPECT_EQ(d["music_volume"], "19");
    EXPECT_EQ(d["sound_volume"], "128");
    const std::vector<int> p = peaks(read_file(raw));
    size_t first = 0, last = 0;
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] > 0) {
            if (!first) first = i;
            last = i;
        }
    ASSERT_GT(last, first + 40) << "the menu music was heard";
    int loud = 0, soft = 0;
    for (size_t i = first; i < first + 10; ++i) loud = std::max(loud, p[i]);
    for (size_t i = last - 10; i <= last; ++i) soft = std::max(soft, p[i]);
    EXPECT_GT(loud, 3 * soft) << "music 2 of 10 is far softer";
    EXPECT_GT(soft, 0) << "but not silent";

    // The music off, then an effect at 10 and one at 2.
    const std::string raw2 = game.path("effects.raw");
    script = script_to_menu(true) + open_options + times(press_key("left"), 10) + "wait 10\n" + press_key("down") +
             "wait 30\n" + press_key("right") + "wait 30\n" + times(press_key("left"), 7) + "wait 30\n" +
             press_key("left") + "wait 30\n" + dump_to(game, "effects") + "quit\n";
    r = run_with_disk_audio(game, script, raw2);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    d = read_dump(game.path("effects"));
    ASSERT_EQ(d["music_level"], "0");
    ASSERT_EQ(d["effects_level"], "2");
    EXPECT_EQ(d["music_volume"], "0");
    const std::vector<int> b = bursts(peaks(read_file(raw2)));
    ASSERT_GE(b.size(), 3u) << "the music, then the effects apart";
    EXPECT_GT(b[b.size() - 3], 3 * b.back()) << "the effect at 10 against the one at 2";
    EXPECT_GT(b.back(), 0);
}

// Every choice of the page is in preferences.txt at once and taken at the next start.
TEST(OptionsE2E, ChoicesAreRememberedAcrossRuns) {
    TempGame game;
    // Music 7, effects 5, full screen, the window at scale 3, early turns,
    // no demo, F7 for up; then back to the menu.
    const std::string script = script_to_menu(true) + open_options + times(press_key("left"), 3) + press_key("down") +
                               times(press_key("left"), 5) + times(press_key("down"), 2) + press_key("return") +
                               "wait 5\n" + press_key("down") + times(press_key("right"), 3) + press_key("down") +
                               press_key("return") + press_key("down") + press_key("return") + press_key("down") +
                               press_key("return") + press_key("return") +
                               press_key("f7") + press_key("escape") + press_key("escape") + "wait 40\n" +
                               dump_to(game, "first") + "quit\n";
    TempGame::Result r = game.run({"--fast", "--script", game.script(script)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Dump first = read_dump(game.path("first"));
    EXPECT_EQ(first["StateName"], "intro");
    EXPECT_EQ(first["screen_fullscreen"], "1");
    EXPECT_EQ(read_file(game.media("preferences.txt")),
              "volume 7\nmute 0\nscale 3\neffects_volume 5\nfullscreen 1\nearly_turns 1\ndemo_enabled 0\n"
              "keys.up 288 273 119 264 50\n");

    r = game.run({"--fast", "--script", game.script(script_to_menu(true) + dump_to(game, "second") + "quit\n")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Dump second = read_dump(game.path("second"));
    EXPECT_EQ(second["music_level"], "7");
    EXPECT_EQ(second["effects_level"], "5");
    EXPECT_EQ(second["music_volume"], "67");
    EXPECT_EQ(second["sound_volume"], "64");
    EXPECT_EQ(second["screen_fullscreen"], "1");
    EXPECT_EQ(second["preferences.early_turns"], "1");
    EXPECT_EQ(second["binding.keys.up"], "288 273 119 264 50");
    EXPECT_EQ(r.err.find("preferences"), std::string::npos) << r.err;
}

// The demo's line, worked by a tap, turns the title screen's demo off: the
// menu then stays as it is past 30 seconds; turned on again, the demo plays
// and the preferences say nothing of it.
TEST(OptionsE2E, TheDemoLineTurnsTheTitleScreensDemoOff) {
    TempGame game;
    const int demo_line = 6;  // below music, effects, sound, full screen, window and early turns
    const std::string at = screen_point(120, 40 + demo_line * 20 + 10);
    const std::string tap = "stylus down " + at + "\nwait 2\nstylus up " + at + "\nwait 4\n";
    const std::string idle = "wait " + std::to_string(30 * 25 + 100) + "\n";
    std::string script = script_to_menu(true) + open_options + tap + dump_to(game, "page") +
                         press_key("escape") + "wait 40\n" + idle + dump_to(game, "off") + open_options + tap +
                         press_key("escape") + "wait 40\n" + idle + dump_to(game, "on") + "quit\n";
    TempGame::Result r = game.run({"--fast", "--seed", "8", "--script", game.script(script)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Dump page = read_dump(game.path("page"));
    EXPECT_EQ(page["StateName"], "options");
    EXPECT_EQ(page["options.line"], std::to_string(demo_line));
    Dump off = read_dump(game.path("off"));
    EXPECT_EQ(off["StateName"], "intro");
    EXPECT_EQ(off["replay_playing"], "0") << "no demo when it is off";
    Dump on = read_dump(game.path("on"));
    EXPECT_EQ(on["replay_playing"], "1") << "the demo once it is on again";
    EXPECT_EQ(read_file(game.media("preferences.txt")), "volume 10\nmute 0\nscale 0\n");
}

// The window's line sets the scale of the game in a window at once: the
// picture and the window take the scale's size; "fitted" is the desktop's
// choice (the dummy driver tells no desktop: config.tll's scale).
TEST(OptionsE2E, TheWindowsScaleIsTakenAtOnce) {
    TempGame game;
    const std::string to_window = open_options + times(press_key("down"), 4);
    std::string script = script_to_menu(true) + to_window;
    for (const char *step : {"one", "two", "three"}) script += press_key("right") + "wait 5\n" + dump_to(game, step);
    script += times(press_key("right"), 2) + "wait 5\n" + dump_to(game, "fitted") + "quit\n";
    TempGame::Result r = game.run({"--fast", "--script", game.script(script)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    struct Want {
        const char *dump, *scale, *width, *display_width, *remembered;
    } wants[] = {{"one", "1", "240", "240", "1"},
                 {"two", "2", "480", "480", "2"},
                 {"three", "3", "720", "720", "3"},
                 {"fitted", "2", "480", "480", "0"}};
    for (const Want &w : wants) {
        SCOPED_TRACE(w.dump);
        Dump d = read_dump(game.path(w.dump));
        EXPECT_EQ(d["StateName"], "options");
        EXPECT_EQ(d["scale"], w.scale);
        EXPECT_EQ(d["screen_width"], w.width);
        EXPECT_EQ(d["display_width"], w.display_width);
        EXPECT_EQ(d["picture_zoom"], "1");
        EXPECT_EQ(d["preferences.scale"], w.remembered);
    }
}

// Another game's lines are kept as they are when this one writes, and the
// lines an older game reads come first, in its own form, with their meaning.
TEST(OptionsE2E, OtherGamesLinesAreKeptAndAnOlderGameReadsItsOwn) {
    TempGame game;
    game.write_media("preferences.txt", "volume 4\nmute 0\nscale 0\nfuture_thing 7 8\ncolour.theme dark\n");
    const std::string script = script_to_menu(true) + press_key("plus") + open_options + press_key("down") +
                               press_key("left") + "wait 5\n" + dump_to(game, "menu") + "quit\n";
    TempGame::Result r = game.run({"--fast", "--script", game.script(script)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("preferences"), std::string::npos) << "lines of other settings are no fault: " << r.err;
    const std::string text = read_file(game.media("preferences.txt"));
    EXPECT_EQ(text, "volume 5\nmute 0\nscale 0\neffects_volume 4\nfuture_thing 7 8\ncolour.theme dark\n");
    // An older game read "name value" lines for volume, mute and scale: they
    // are the file's first three and say the music's level, the mute and the scale.
    std::istringstream in(text);
    std::string name;
    int value = -1;
    in >> name >> value;
    EXPECT_EQ(name + " " + std::to_string(value), "volume 5");
    in >> name >> value;
    EXPECT_EQ(name + " " + std::to_string(value), "mute 0");
    in >> name >> value;
    EXPECT_EQ(name + " " + std::to_string(value), "scale 0");

    // An older game's whole file is read by this one with everything else at its default.
    game.write_media("preferences.txt", "volume 6\nmute 0\nscale 0\n");
    r = game.run({"--fast", "--script", game.script(script_to_menu(true) + dump_to(game, "older") + "quit\n")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Dump older = read_dump(game.path("older"));
    EXPECT_EQ(older["music_level"], "6");
    EXPECT_EQ(older["effects_level"], "6");
    EXPECT_EQ(older["preferences.early_turns"], "0");
    EXPECT_EQ(older["screen_fullscreen"], "0");
    EXPECT_EQ(read_file(game.media("preferences.txt")), "volume 6\nmute 0\nscale 0\n") << "nothing written";
}

}  // namespace
