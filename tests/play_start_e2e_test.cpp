// The real executable from its start picture through the sound prompt into
// the main loop, driven headless by scripts and read back through dumps.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_runner.h"
#include "tests/support/script_text.h"

namespace {

// Walks one game through the start picture, the sound question and the first answer, leaving a
// dump at each stop. The dumps are read only after the program has ended, so each stage needs a
// file of its own.
TEST(StartScreens, StartPictureWaitsForAKeyOrATap) {
    TempGame game;
    const std::string waiting = game.path("waiting.dump");
    const std::string after = game.path("after.dump");
    // Forty polls without input keep the start picture up; then Return ends
    // it. The same key, held or let go, does not answer the sound question:
    // a fresh Return takes its first answer, "Yes".
    const std::string asked = game.path("asked.dump");
    // The first "asked" dump is taken while Return is still down, the ".2" dump ten waits after
    // its release. Between them they catch a prompt that takes the old press as its answer and one
    // that reacts to the release.
    const std::string script =
        game.script("wait 40\ndump " + waiting + "\nkey down 13\nwait 3\ndump " + asked + "\nkey up 13\nwait 10\ndump " +
                    asked + ".2\nkey down 13\nwait 3\nkey up 13\nwait 10\ndump " + after + "\nquit\n");
    TempGame::Result r = game.run({"--fast", "--seed", "5", "--script", script});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // An empty StateName would also be read from a dump with nothing in it; the volumes of "0"
    // show that this one was really written.
    auto w = read_dump(waiting);
    EXPECT_EQ(w["StateName"], "") << "the main loop has not started";
    EXPECT_EQ(w["music_volume"], "0");
    EXPECT_EQ(w["sound_volume"], "0");
    for (const std::string &at : {asked, asked + ".2"}) {
        auto q = read_dump(at);
        EXPECT_EQ(q["StateName"], "") << at << ": still asking";
        EXPECT_EQ(q["music_volume"], "0") << at;
        EXPECT_EQ(q["menu_cursor"], "0") << at << ": \"Yes\" highlighted, not chosen";
    }
    // The second Return took "Yes", which turns both volumes up from 0. "running" is still 1
    // because the dump comes before the script's quit.
    auto a = read_dump(after);
    EXPECT_EQ(a["StateName"], "intro");
    EXPECT_EQ(a["music_volume"], "96");
    EXPECT_EQ(a["sound_volume"], "128");
    EXPECT_EQ(a["running"], "1");
}

// The volumes tell the answers apart: "Yes" gives 96 and 128, "No" leaves both at 0. The highlight
// starts on "Yes", so right moves it to "No" and left brings it back.
TEST(StartScreens, SoundPromptAnswers) {
    struct Case {
        const char *what;
        std::string input;  // script lines after the start picture has been ended
        const char *music, *sound;
    };
    // Every case ends the start picture with a tap far from the answers.
    const Case cases[] = {
        {"action key alone answers Yes", "key down 13\nwait 3\nkey up 13\n", "96", "128"},
        {"soft key confirms too", "key down 112\nwait 3\nkey up 112\n", "96", "128"},
        {"right then action answers No", "key down 39\nwait 3\nkey up 39\nwait 3\nkey down 13\nwait 3\nkey up 13\n",
         "0", "0"},
        {"right, left, action answers Yes",
         "key down 39\nwait 3\nkey up 39\nwait 3\nkey down 37\nwait 3\nkey up 37\nwait 3\nkey down 13\nwait 3\nkey up "
         "13\n",
         "96", "128"},
        {"a tap on the word No",
         "stylus down " + screen_point(151, 131) + "\nwait 3\nstylus up " + screen_point(151, 131) + "\n", "0", "0"},
        {"a tap on the underline of the selected Yes",
         "stylus down " + screen_point(71, 131) + "\nwait 3\nstylus up " + screen_point(71, 131) + "\n", "96", "128"},
    };
    // A new game for each case keeps one answer from reaching the next.
    for (const Case &c : cases) {
        TempGame game;
        const std::string prompt = game.path("prompt.dump");
        const std::string after = game.path("after.dump");
        // The prompt is dumped before the case's own input, which shows that the opening tap ended
        // the picture without choosing an answer.
        const std::string script =
            game.script("wait 2\nstylus down " + screen_point(5, 300) + "\nwait 2\nstylus up " + screen_point(5, 300) +
                        "\nwait 4\ndump " + prompt + "\n" + c.input + "wait 10\ndump " + after + "\nquit\n");
        TempGame::Result r = game.run({"--fast", "--seed", "3", "--script", script});
        ASSERT_EQ(r.exit_code, 0) << c.what << r.err;
        auto p = read_dump(prompt);
        EXPECT_EQ(p["StateName"], "") << c.what << ": still asking";
        EXPECT_EQ(p["menu_cursor"], "0") << c.what;
        auto a = read_dump(after);
        EXPECT_EQ(a["StateName"], "intro") << c.what;
        EXPECT_EQ(a["music_volume"], c.music) << c.what;
        EXPECT_EQ(a["sound_volume"], c.sound) << c.what;
    }
}

// Neither script answers the sound question, so the quit has to be noticed by the loop that is
// waiting at that moment. A loop that ignored it would run into the time limit.
TEST(StartScreens, QuitRequestEndsTheWaitingLoops) {
    const char *const scripts[] = {
        "wait 5\nquit\n",                                           // at the start picture
        "wait 2\nkey down 39\nwait 3\nkey up 39\nwait 3\nquit\n",  // at the prompt
    };
    for (const char *text : scripts) {
        TempGame game;
        TempGame::Result r = game.run({"--fast", "--script", game.script(text)}, 20);
        EXPECT_EQ(r.exit_code, 0) << text << r.err;
        EXPECT_EQ(r.err.find("timed out"), std::string::npos) << text;
    }
}

TEST(StartScreens, DamagedLevelFileStopsBeforePlay) {
    struct Case {
        const char *what;
        std::string bytes;
        bool remove;
    };
    const Case cases[] = {
        {"missing", "", true},
        {"cut short", "header level1 2 3 0\n", false},
        {"a word where a number belongs", "header level1 2 x 0\n", false},
    };
    // A program that got past the bad file would reach the script's quit and end with 0, as in the
    // tests above, so exit code 1 marks the refusal.
    for (const Case &c : cases) {
        TempGame game;
        if (c.remove)
            game.remove_media("data.lvl");
        else
            game.write_media("data.lvl", c.bytes);
        const std::string dump = game.path("never.dump");
        // One Return ends only the start picture, so with a good level file this dump would be
        // written while the sound question is still up. An empty result therefore means that the
        // program stopped earlier.
        const std::string script =
            game.script("wait 2\nkey down 13\nwait 3\nkey up 13\nwait 20\ndump " + dump + "\nquit\n");
        TempGame::Result r = game.run({"--fast", "--script", script}, 20);
        EXPECT_EQ(r.exit_code, 1) << c.what << r.err;
        EXPECT_NE(r.err.find("data.lvl"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_TRUE(read_dump(dump).empty()) << c.what << ": the program went on";
    }
}

}  // namespace
