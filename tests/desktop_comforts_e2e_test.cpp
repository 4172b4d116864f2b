// The desktop's comforts, end to end through the real game: Escape and
// Backspace go back on every screen, P and Pause freeze play, W A S D walk,
// M and the volume keys change what the audio device gets and are
// remembered in preferences.txt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/game_runner.h"
#include "tests/support/level_files.h"
#include "tests/support/process.h"
#include "tests/support/script_text.h"

namespace {

// The desktop's keys by name, the handheld's by device code.
constexpr int ret = 13, down = 40;
const char *const escape = "escape", *const backspace = "backspace", *const pause_key = "pause", *const p_key = "p",
                  *const m_key = "m", *const plus = "plus", *const minus = "minus";

// From the live main menu into play at level 1 (New game, medium, 1).
const std::string into_play = press_keys({ret, ret, ret}) + "wait 150\n";

TEST(ComfortsE2E, BackOnEveryScreen) {
    struct Case {
        const char *screen;
        std::string reach;  // from the live main menu
        const char *key;
        std::string state;  // StateName after the key and a wait
        std::map<std::string, std::string> more;
    } cases[] = {
        {"main menu: points at Exit", "", escape, "intro", {{"menu_cursor", "4"}, {"running", "1"}}},
        {"skill menu", press_key(ret), escape, "intro", {{"substate", "intro"}, {"menu_cursor", "0"}}},
        {"skill menu, Backspace", press_key(ret), backspace, "intro", {{"menu_cursor", "0"}}},
        {"start-level menu", press_keys({ret, ret}), escape, "intro", {{"menu_cursor", "0"}}},
        {"rules", press_keys({down, down, ret}) + "wait 40\n", escape, "intro", {}},
        {"controls page", press_keys({down, down, ret}) + "wait 40\n" + press_key(ret) + "wait 40\n", escape,
         "intro", {}},
        {"credits", press_keys({down, down, down, ret}) + "wait 40\n", escape, "intro", {}},
        {"high scores", press_key("h") + "wait 40\n", escape, "intro", {}},
        {"play: the quit dialog opens", into_play, escape, "gra", {{"quit_dialog_open", "1"}, {"menu_cursor", "0"}}},
        {"quit dialog: \"No\"", into_play + press_key(escape) + "wait 20\n", escape, "gra",
         {{"quit_dialog_open", "0"}, {"save_exists", "0"}, {"substate", ""}}},
        {"paused: the quit dialog opens over the pause", into_play + press_key(p_key) + "wait 10\n", escape, "gra",
         {{"quit_dialog_open", "1"}, {"play_paused", "1"}, {"music_paused", "1"}}},
        {"quit dialog over the pause: \"No\" returns to it", into_play + press_key(p_key) + "wait 10\n" +
         press_key(escape) + "wait 20\n", escape, "gra",
         {{"quit_dialog_open", "0"}, {"play_paused", "1"}, {"music_paused", "1"}, {"save_exists", "0"}}},
        {"quit dialog, Backspace", into_play + press_key(escape) + "wait 20\n", backspace, "gra",
         {{"quit_dialog_open", "0"}, {"save_exists", "0"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        TempGame game;
        const std::string script = script_to_menu() + c.reach + dump_to(game, "before") + press_key(c.key) +
                                   "wait 40\n" + dump_to(game, "after") + "quit\n";
        TempGame::Result r = game.run({"--fast", "--seed", "2", "--script", game.script(script)});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        Dump before = read_dump(game.path("before")), after = read_dump(game.path("after"));
        EXPECT_NE(before["StateName"] + before["quit_dialog_open"] + before["menu_cursor"],
                  after["StateName"] + after["quit_dialog_open"] + after["menu_cursor"])
            << "the key did something";
        EXPECT_EQ(after["StateName"], c.state);
        for (const auto &[name, value] : c.more) EXPECT_EQ(after[name], value) << name;
    }

    // Escape never chooses: from the menu, Escape and Return leave the game.
    TempGame game;
    const std::string script =
        script_to_menu() + press_key(escape) + press_key(ret) + "wait 10\n" + dump_to(game, "late");
    TempGame::Result r = game.run({"--fast", "--script", game.script(script)});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(game.path("late")), "") << "the game ended on \"Exit\"";
}

std::vector<std::string> frozen_fields(const Dump &d) {
    std::vector<std::string> v;
    for (const auto &[name, value] : d)
        if (name == "level_frames" || name.rfind("player.", 0) == 0 || name.rfind("opponent.", 0) == 0 ||
            name == "exit_countdown" || name == "lives")
            v.push_back(name + "=" + value);
    return v;
}

// P and Pause freeze play as the quit dialog does and hold the music; the
// same keys go on.
TEST(ComfortsE2E, PauseFreezesPlayAndGoesOn) {
    for (const char *key : {p_key, pause_key}) {
        SCOPED_TRACE(key);
        TempGame game;
        const std::string script = script_to_menu(true) + into_play + dump_to(game, "playing") + press_key(key) +
                                   "wait 10\n" + dump_to(game, "paused") + "wait 60\n" + dump_to(game, "still") +
                                   press_key(key) + "wait 30\n" + dump_to(game, "again") + "quit\n";
        TempGame::Result r = game.run({"--fast", "--seed", "7", "--script", game.script(script)});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        Dump playing = read_dump(game.path("playing")), paused = read_dump(game.path("paused")),
             still = read_dump(game.path("still")), again = read_dump(game.path("again"));
        ASSERT_EQ(playing["StateName"], "gra");
        ASSERT_EQ(playing["substate"], "");
        EXPECT_EQ(playing["play_paused"], "0");
        EXPECT_EQ(paused["play_paused"], "1");
        EXPECT_EQ(paused["music_paused"], "1");
        EXPECT_EQ(paused["quit_dialog_open"], "0");
        EXPECT_EQ(frozen_fields(paused), frozen_fields(still)) << "nothing moves, no level frame counts";
        EXPECT_EQ(again["play_paused"], "0");
        EXPECT_EQ(again["music_paused"], "0");
        EXPECT_GT(std::stoi(again["level_frames"]), std::stoi(still["level_frames"]));
    }
}

// W A S D move through the menus and walk as the arrow keys do.
TEST(ComfortsE2E, WasdWalksAndMovesThroughMenus) {
    TempGame game;
    const std::vector<std::string> rows = walled({"#######f#######", "P.............E"});
    game.write_media("data.lvl", level_file(rows, 0));
    const std::string script = script_to_menu() + press_key("s") + dump_to(game, "s") + press_key("w") +
                               dump_to(game, "w") + into_play + dump_to(game, "start") + "key down d\nwait 40\n" +
                               "key up d\nwait 20\n" + dump_to(game, "d") + "key down a\nwait 40\nkey up a\nwait 20\n" +
                               dump_to(game, "a") + "quit\n";
    TempGame::Result r = game.run({"--fast", "--seed", "1", "--script", game.script(script)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_dump(game.path("s"))["menu_cursor"], "1") << "S moves down";
    EXPECT_EQ(read_dump(game.path("w"))["menu_cursor"], "0") << "W moves up";
    const int x0 = std::stoi(read_dump(game.path("start"))["player.tile_x"]);
    const int xd = std::stoi(read_dump(game.path("d"))["player.tile_x"]);
    const int xa = std::stoi(read_dump(game.path("a"))["player.tile_x"]);
    EXPECT_GT(xd, x0) << "D walks right";
    EXPECT_LT(xa, xd) << "A walks left";
}

// A script presses the desktop's keys by name (any case) and the handheld's
// by number; the handheld's codes no longer carry the desktop's keys, so its
// 80 is no pause. The keypad goes by position, the number row as the
// handheld's phone-style digits.
TEST(ComfortsE2E, ScriptsPressTheDesktopsKeysByName) {
    TempGame game;
    const std::string script = script_to_menu() + press_key("kp2") + dump_to(game, "kp2") + press_key("KP8") +
                               dump_to(game, "kp8") + press_key("digit8") + dump_to(game, "digit8") +
                               press_key(56) + dump_to(game, "56") + press_key("digit2") + press_key("digit2") +
                               into_play + press_key(80) + "wait 5\n" + dump_to(game, "80") + press_key("P") +
                               "wait 5\n" + dump_to(game, "p") + press_key("pause") + "wait 5\n" +
                               dump_to(game, "pause") + "quit\n";
    TempGame::Result r = game.run({"--fast", "--seed", "3", "--script", game.script(script)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_dump(game.path("kp2"))["menu_cursor"], "1") << "keypad 2 moves down";
    EXPECT_EQ(read_dump(game.path("kp8"))["menu_cursor"], "0") << "keypad 8 moves up";
    EXPECT_EQ(read_dump(game.path("digit8"))["menu_cursor"], "1") << "the number row's 8 moves down";
    EXPECT_EQ(read_dump(game.path("56"))["menu_cursor"], "2") << "the handheld's 8 moves down";
    Dump code80 = read_dump(game.path("80")), p = read_dump(game.path("p")), pause = read_dump(game.path("pause"));
    ASSERT_EQ(code80["StateName"], "gra");
    EXPECT_EQ(code80["play_paused"], "0") << "the handheld's code 80 is no pause key";
    EXPECT_EQ(p["play_paused"], "1");
    EXPECT_EQ(pause["play_paused"], "0");

    for (const char *bad : {"key down kp10\n", "key up shift\n", "key down\n", "key down p q\n"}) {
        r = game.run({"--fast", "--script", game.script(bad)});
        EXPECT_EQ(r.exit_code, 2) << bad;
        EXPECT_NE(r.err.find(":1: key needs down or up and a key code from 0 to 999 or a desktop key's name"),
                  std::string::npos)
            << r.err;
    }
}

// The sound keys at the main menu: what the game then sends and shows, and
// the preferences file they leave.
TEST(ComfortsE2E, SoundKeysAndTheirPreferences) {
    TempGame game;
    struct Step {
        const char *key;
        const char *level, *muted, *music, *sound, *notice;
    } steps[] = {
        {m_key, "10", "0", "96", "128", "Sound on"},  // after the prompt's "No", M turns the sound on
        {m_key, "10", "1", "0", "0", "Sound off"},   {minus, "9", "0", "86", "115", "Volume 9"},
        {minus, "8", "0", "76", "102", "Volume 8"},  {plus, "9", "0", "86", "115", "Volume 9"},
        {plus, "10", "0", "96", "128", "Volume 10"}, {plus, "10", "0", "96", "128", "Volume 10"},
    };
    std::string script = script_to_menu();
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i)
        script += press_key(steps[i].key) + dump_to(game, "step" + std::to_string(i));
    script += press_keys({minus, minus, minus, m_key}) + "wait 60\n" + dump_to(game, "end");
    // On a screen that waits for any key, a sound key is not that key.
    script += press_keys({down, down, ret}) + "wait 40\n" + press_keys({plus, m_key}) + "wait 5\n" +
              dump_to(game, "rules") + "quit\n";
    TempGame::Result r = game.run({"--fast", "--script", game.script(script)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        SCOPED_TRACE(i);
        Dump d = read_dump(game.path("step" + std::to_string(i)));
        EXPECT_EQ(d["sound_level"], steps[i].level);
        EXPECT_EQ(d["sound_muted"], steps[i].muted);
        EXPECT_EQ(d["music_volume"], steps[i].music);
        EXPECT_EQ(d["sound_volume"], steps[i].sound);
        EXPECT_EQ(d["sound_notice"], steps[i].notice);
        EXPECT_EQ(d["StateName"], "intro");
    }
    EXPECT_EQ(read_dump(game.path("end"))["sound_notice"], "") << "the notice goes after a moment";
    Dump rules = read_dump(game.path("rules"));
    EXPECT_EQ(rules["StateName"], "howtoplay");
    EXPECT_EQ(rules["sound_notice"], "Sound off");
    EXPECT_EQ(rules["sound_level"], "8");
    EXPECT_EQ(read_file(game.media("preferences.txt")), "volume 8\nmute 1\nscale 0\n");

    // At the next start the prompt offers "No" first; answered "Yes", the
    // sound plays at the remembered volume and the mute is forgotten.
    const std::string again = "wait 2\nstylus down 10 10\nwait 2\nstylus up 10 10\nwait 4\n" +
                              dump_to(game, "prompt") + press_key(37) + press_key(ret) + "wait 40\n" +
                              dump_to(game, "menu") + "quit\n";
    r = game.run({"--fast", "--script", game.script(again)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_dump(game.path("prompt"))["menu_cursor"], "1");
    Dump menu = read_dump(game.path("menu"));
    EXPECT_EQ(menu["sound_muted"], "0");
    EXPECT_EQ(menu["music_volume"], "76");
    EXPECT_EQ(read_file(game.media("preferences.txt")), "volume 8\nmute 0\nscale 0\n");

    // A damaged line is named and left out; the other lines count.
    game.write_media("preferences.txt", "volume 11\nmute 1\n");
    r = game.run({"--fast", "--script", game.script("wait 2\nstylus down 10 10\nwait 2\nstylus up 10 10\nwait 4\n" +
                                                    dump_to(game, "prompt") + press_key(37) + press_key(ret) +
                                                    "wait 40\n" + dump_to(game, "menu") + "quit\n")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("The preferences " + game.media("preferences.txt") +
                         ", line 1: volume \"11\" is outside 0-10; the line is left out"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_dump(game.path("prompt"))["menu_cursor"], "1") << "the mute of line 2 counts";
    EXPECT_EQ(read_dump(game.path("menu"))["music_volume"], "96") << "the volume's default";
}

// The sound keys also work on the start picture and at "Enable Sound?",
// without ending the one or answering the other: M on the start picture
// turns the sound off and the question then offers "No"; a volume key at the
// question turns it on again and points at "Yes", which then plays at that
// volume. Their notice is shown on the start picture too.
TEST(ComfortsE2E, SoundKeysOnTheStartPictureAndTheQuestion) {
    TempGame game;
    const std::string tap = "stylus down 10 10\nwait 2\nstylus up 10 10\nwait 4\n";
    const std::string script = "wait 2\n" + press_key(m_key) + dump_to(game, "start") + tap +
                               dump_to(game, "prompt") + press_key(minus) +
                               dump_to(game, "softer") + press_key(ret) + "wait 40\n" + dump_to(game, "menu") +
                               "quit\n";
    TempGame::Result r = game.run({"--fast", "--script", game.script(script)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Dump start = read_dump(game.path("start")), prompt = read_dump(game.path("prompt")),
         softer = read_dump(game.path("softer")), menu = read_dump(game.path("menu"));
    EXPECT_EQ(start["StateName"], "") << "M does not end the start picture";
    EXPECT_EQ(start["sound_muted"], "1");
    EXPECT_EQ(start["sound_notice"], "Sound off");
    EXPECT_EQ(start["preferences.mute"], "1");
    EXPECT_EQ(prompt["menu_cursor"], "1") << "the question offers \"No\" after M";
    EXPECT_EQ(softer["StateName"], "") << "a volume key does not answer the question";
    EXPECT_EQ(softer["sound_level"], "9");
    EXPECT_EQ(softer["sound_muted"], "0");
    EXPECT_EQ(softer["sound_notice"], "Volume 9");
    EXPECT_EQ(softer["menu_cursor"], "0") << "the sound is on again: \"Yes\"";
    EXPECT_EQ(menu["StateName"], "intro");
    EXPECT_EQ(menu["sound_muted"], "0");
    EXPECT_EQ(menu["music_volume"], "86");
    EXPECT_EQ(read_file(game.media("preferences.txt")), "volume 9\nmute 0\nscale 0\n");
    EXPECT_EQ(r.err.find("Blit error"), std::string::npos) << "the notice has its font on the start picture: " << r.err;
}

// The loudness of the recorded output in tenths of a second.
std::vector<double> loudness(const std::string &raw) {
    std::vector<double> out;
    for (const std::vector<int16_t> &tenth : tenths_of_a_second(raw)) {
        double sum = 0;
        for (int16_t v : tenth) sum += static_cast<double>(v) * v;
        out.push_back(std::sqrt(sum / tenth.size()));
    }
    return out;
}

// What reaches the audio device, recorded by SDL's disk driver in real
// time: the menu music at full volume, then eight steps down, then muted.
TEST(ComfortsE2E, SoundKeysChangeWhatTheDeviceGets) {
    TempGame game;
    const std::string raw = game.path("out.raw");
    std::string script = script_to_menu(true) + "wait 50\n";
    for (int i = 0; i < 8; ++i) script += press_key(minus);
    script += "wait 50\n" + press_key(m_key) + "wait 50\n" + dump_to(game, "end") + "quit\n";
    ProgramRun r = run_with_disk_audio(game, script, raw);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_EQ(read_dump(game.path("end"))["sound_level"], "2");
    const std::vector<double> level = loudness(read_file(raw));
    size_t first = 0, last = 0;
    for (size_t i = 0; i < level.size(); ++i)
        if (level[i] > 0) {
            if (!first) first = i;
            last = i;
        }
    ASSERT_GT(last, first + 20) << "the menu music was heard";
    double loud = 0, soft = 0;
    const size_t quarter = (last - first) / 4;
    for (size_t i = first; i < first + quarter; ++i) loud += level[i];
    for (size_t i = last - quarter; i <= last; ++i) soft += level[i];
    EXPECT_GT(loud, 2.5 * soft) << "volume 2 of 10 is far softer";
    EXPECT_GT(soft, 0) << "but not silent";
    EXPECT_GE(level.size() - 1 - last, 10u) << "muted: a second and more of silence at the end";
    for (size_t i = last + 1; i < level.size(); ++i) EXPECT_EQ(level[i], 0) << i;
}

}  // namespace
