// A game left through the quit dialog while the exit countdown runs, then
// continued in a fresh run of the program: the countdown goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/game_runner.h"

namespace {

// The built level file with every fruit of the first level removed, so that
// its exit opens on the first frame of play.
std::string first_level_without_fruit() {
    std::vector<std::string> tokens = words(read_file(std::string(ORCHARDIA_MEDIA) + "data.lvl"));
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
// Return ends the start picture, and a fresh Return answers "Yes" to sound.
const std::string start_with_sound = std::string(press_return) + press_return;

TEST(ContinueE2E, CountdownRunsOnAfterContinuingInANewRun) {
    TempGame game;
    game.write_media("data.lvl", first_level_without_fruit());
    const std::string left = game.path("left.dump");
    std::string script = "wait 2\n";
    script += start_with_sound;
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
    again += start_with_sound;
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

bool is_position(const std::string &name) {
    return name.size() > 9 && (name.compare(name.size() - 9, 9, ".offset_x") == 0 ||
                               name.compare(name.size() - 9, 9, ".offset_y") == 0);
}

TEST(ContinueE2E, ASaveGoesOnExactlyAtEveryOtherScale) {
    const int home = ORCHARDIA_TEST_SCALE;
    TempGame game;
    // A level left mid-step by closing the window: the player between two
    // tiles, the opponents on their way.
    const std::string left = game.path("left.dump");
    std::string script = "wait 2\n";
    script += start_with_sound;
    script += "wait 40\n";
    script += press_return;  // New game
    script += "wait 10\n";
    script += press_return;  // skill
    script += "wait 10\n";
    script += press_return;  // level 1
    script += "wait 160\nkey down 38\nwait 3\n";
    script += "dump " + left + "\nquit\n";
    TempGame::Result first = game.run({"--fast", "--seed", "6", "--script", game.script(script)});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const std::string saved = read_file(game.media("cont.tll"));
    ASSERT_FALSE(saved.empty()) << "no save was written";
    auto l = read_dump(left);
    ASSERT_EQ(l["StateName"], "gra");
    ASSERT_NE(l["player.offset_y"], "0") << "the player is between two tiles";

    for (int n = 1; n <= 4; n++) {
        if (n == home) continue;
        game.write_media("cont.tll", saved);
        // Loaded at scale n: every value as it was, the positions in pixels of n.
        const std::string loaded = game.path("loaded.dump");
        std::string again = "wait 2\n";
        again += start_with_sound;
        again += "wait 40\ndump " + loaded + "\n";                       // the menu, the save loaded
        again += "key down 40\nwait 3\nkey up 40\nwait 3\n";  // down to "Continue"
        again += press_return;
        again += "wait 3\nquit\n";  // closed during the fade into the level: saved again
        TempGame::Result r =
            game.run({"--fast", "--seed", "6", "--scale", std::to_string(n), "--script", game.script(again)});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        auto d = read_dump(loaded);
        ASSERT_EQ(d["scale"], std::to_string(n));
        int positions = 0;
        for (const auto &[name, value] : l) {
            if (name.compare(0, 7, "player.") != 0 && name.compare(0, 9, "opponent.") != 0 &&
                name.compare(0, 5, "tile.") != 0)
                continue;
            if (is_position(name)) {
                const double want = std::stod(value) * n / home;
                EXPECT_NEAR(std::stod(d[name]), want, 1e-4) << name << " at scale " << n;
                if (name.compare(0, 7, "player.") == 0) {
                    EXPECT_EQ(d[name], std::to_string(std::lround(want))) << "whole pixels: " << name;
                }
                positions++;
            } else {
                EXPECT_EQ(d[name], value) << name << " at scale " << n;
            }
        }
        EXPECT_EQ(positions, 2 + 14 * 2);
        // Saved again at scale n: the file of the home scale, value for value.
        const std::vector<std::string> a = words(saved), b = words(read_file(game.media("cont.tll")));
        ASSERT_EQ(a.size(), b.size()) << "scale " << n;
        for (size_t i = 0; i < a.size(); i++) {
            if (a[i] == b[i]) continue;
            EXPECT_NEAR(std::stod(b[i]), std::stod(a[i]), 1e-5) << "value " << i + 1 << " at scale " << n;
            EXPECT_NE(a[i].find('.'), std::string::npos) << "a whole number changed: value " << i + 1;
        }
    }
}

}  // namespace
