// A game left through the quit dialog while the exit countdown runs, then
// continued in a fresh run of the program: the countdown goes on.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_runner.h"

namespace {

// The built level file with every fruit of the first level removed, so that
// its exit opens on the first frame of play.
std::string first_level_without_fruit() {
    std::istringstream in(read_file(std::string(ORCHARDIA_MEDIA) + "data.lvl"));
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    // header, label, 17 rows of 3, then 256 tile codes
    const size_t grid = 1 + 1 + 51;
    for (size_t i = grid; i < grid + 256 && i < tokens.size(); i++) {
        const int code = std::stoi(tokens[i]);
        if (code >= 100 && code <= 115) tokens[i] = "0";
    }
    std::string out;
    for (const std::string &t : tokens) out += t + "\n";
    return out;
}

const char *const press_return = "key down 13\nwait 3\nkey up 13\n";

TEST(ContinueE2E, CountdownRunsOnAfterContinuingInANewRun) {
    TempGame game;
    game.write_media("data.lvl", first_level_without_fruit());
    const std::string left = game.path("left.dump");
    std::string script = "wait 2\n";
    script += press_return;              // start picture, and "Yes" to sound
    script += "wait 40\n";               // the main menu's fade
    script += press_return;              // New game
    script += "wait 10\n";
    script += press_return;              // skill
    script += "wait 10\n";
    script += press_return;              // start level: the game begins
    script += "wait 130\n";              // the level's appearance, then play
    script += "key down 112\nwait 3\nkey up 112\nwait 3\n";  // the quit dialog
    script += press_return;              // "Yes": save and leave
    script += "wait 5\ndump " + left + "\nquit\n";
    TempGame::Result first = game.run({"--fast", "--seed", "4", "--script", game.script(script)});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    auto l = read_dump(left);
    ASSERT_EQ(l["StateName"], "intro");
    ASSERT_FALSE(read_file(game.media("cont.tll")).empty()) << "no save was written";

    const std::string playing = game.path("playing.dump");
    std::string again = "wait 2\n";
    again += press_return;
    again += "wait 40\n";
    again += "key down 40\nwait 3\nkey up 40\nwait 3\n";  // down to "Continue"
    again += press_return;
    again += "wait 130\ndump " + playing + "\nquit\n";
    TempGame::Result second = game.run({"--fast", "--seed", "4", "--script", game.script(again)});
    ASSERT_EQ(second.exit_code, 0) << second.err;
    auto p = read_dump(playing);
    EXPECT_EQ(p["StateName"], "gra");
    EXPECT_EQ(p["substate"], "");
    EXPECT_EQ(p["fruits_left"], "0");
    const int countdown = std::stoi(p["exit_countdown"]);
    EXPECT_GT(countdown, 0);
    EXPECT_LT(countdown, 250 - 20) << "the countdown ran on from where it was saved";
}

}  // namespace
