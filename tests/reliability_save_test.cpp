// The continue save when the disk is against us: a media folder that cannot
// be written, and the files a crash can leave between the steps of a save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/settings.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/round.h"
#include "game/save.h"
#include "tests/support/game_runner.h"
#include "tests/support/process.h"
#include "tests/support/video_fixture.h"

namespace {

const int s = ORCHARDIA_TEST_SCALE;

std::string key(int code) {
    return "key down " + std::to_string(code) + "\nwait 2\nkey up " + std::to_string(code) + "\nwait 2\n";
}

TEST(ReadOnlyMedia, TheGamePlaysAndASaveThatCannotBeWrittenSaysSo) {
    TempGame game(TempGame::Media::copied);
    // A folder the game may write its dumps to, whoever it runs as.
    char out_template[] = "/tmp/orchardia-ro-XXXXXX";
    ASSERT_NE(mkdtemp(out_template), nullptr);
    const std::string out = std::string(out_template) + "/";
    chmod(out.c_str(), 0777);
    chmod(game.dir().c_str(), 0755);
    chmod(game.path("orchardia").c_str(), 0755);
    const std::string at = std::to_string(5 * s) + " " + std::to_string(300 * s);
    // Start picture, "No" to sound, "New game", skill, level 1, some play
    // with the direction keys held, then the window closed during the level:
    // that writes the save.
    const std::string script = game.script(
        "wait 2\nstylus down " + at + "\nwait 2\nstylus up " + at + "\nwait 4\n" + key(39) + key(13) + "wait 40\n" +
        key(13) + key(13) + key(13) + "wait 150\nkey down 38\nwait 60\nkey up 38\nwait 2\nkey down 37\nwait 60\nkey up 37\nwait 2\n"
        "key down 39\nwait 60\nkey up 39\nwait 5\ndump " + out +
        "play.txt\nquit\n");
    chmod(script.c_str(), 0644);
    ASSERT_EQ(chmod(game.path("media").c_str(), 0555), 0);

    // As root the game runs as "nobody", for whom a folder of mode 0555 is
    // really read-only. A read-only portable folder saves to the user's data
    // folder; this one lies inside the read-only media folder, so it cannot be made.
    const std::string data_home = game.media("data");
    ProgramRun r = run_program({game.path("orchardia"), "--fast", "--seed", "3", "--script", script},
                               {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"},
                                {"XDG_DATA_HOME", data_home.c_str()}},
                               true, 120);
    chmod(game.path("media").c_str(), 0755);

    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::map<std::string, std::string> d = read_dump(out + "play.txt");
    EXPECT_EQ(d["StateName"], "gra") << "the game was playing";
    EXPECT_NE(d["level_steps"], "0") << "the player walked";
    EXPECT_NE(r.output.find("Couldn't save the game"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("cont.tll"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(game.media("data")), std::string::npos) << r.output;
    EXPECT_FALSE(std::ifstream(game.media("cont.tll")).good());
    EXPECT_FALSE(std::ifstream(game.media("cont.tll.tmp")).good());
    std::system(("rm -rf '" + out + "'").c_str());
}

// What a crash leaves on disk between the steps of save_game (open the
// temporary file, write it, flush and sync it, close it, rename it over the
// save): before the rename the old save is whole and is what loads, after it
// the new one; a temporary file left behind is never read and the next save
// replaces it.
class InterruptedSave : public ::testing::Test {
protected:
    void SetUp() override {
        kept_media = media_dir;
        media_dir = dir.path();
        std::memset(&levels, 0, sizeof levels);
        player.tile_x = player.tile_y = 8;
        player.anim_div = 4;
        player.move_dir = player.anim_dir = "none";
        for (Opponent &o : opponents) o.dir = "left";
    }
    void TearDown() override { media_dir = kept_media; }
    void game(int level, int points) {
        level_index = level;
        score = points;
        lives = 2;
    }
    ScratchDir dir;
    std::string kept_media;
};

TEST_F(InterruptedSave, EveryStepLeavesTheOldOrTheNewSaveLoadable) {
    game(3, 111);
    save_game();
    const std::string old_text = read_file(dir.file("cont.tll"));
    game(7, 222);
    const std::string new_text = save_text();
    ASSERT_NE(old_text, new_text);

    struct Case {
        std::string what;
        std::string tmp;   // content of cont.tll.tmp left behind, or "-" for none
        bool renamed;      // the crash came after the rename
    };
    std::vector<Case> cases = {{"crash after opening the temporary file", "", false},
                               {"crash after writing, before the flush", new_text.substr(0, new_text.size() / 2), false},
                               {"crash after the sync, before the close", new_text, false},
                               {"crash after the close, before the rename", new_text, false},
                               {"crash after the rename, before the folder sync", "-", true}};
    for (size_t n = 1; n < new_text.size(); n += 53)
        cases.push_back({"crash with " + std::to_string(n) + " bytes written", new_text.substr(0, n), false});

    for (const Case &c : cases) {
        dir.write("cont.tll", c.renamed ? new_text : old_text);
        std::remove(dir.file("cont.tll.tmp").c_str());
        if (c.tmp != "-") dir.write("cont.tll.tmp", c.tmp);

        game(0, 0);
        ASSERT_TRUE(load_game()) << c.what;
        EXPECT_EQ(level_index, c.renamed ? 7 : 3) << c.what;
        EXPECT_EQ(score, c.renamed ? 222 : 111) << c.what;

        // The next save goes through whatever was left behind.
        game(9, 333);
        save_game();
        EXPECT_EQ(read_file(dir.file("cont.tll")), save_text()) << c.what;
        EXPECT_FALSE(std::ifstream(dir.file("cont.tll.tmp")).good()) << c.what;
    }
}

// A temporary file that cannot be replaced (here a folder of that name) makes
// the save fail with a message, and the old save stays as it was.
TEST_F(InterruptedSave, ASaveThatCannotBeWrittenKeepsTheOldOneAndSaysSo) {
    game(3, 111);
    save_game();
    const std::string old_text = read_file(dir.file("cont.tll"));
    ASSERT_EQ(mkdir(dir.file("cont.tll.tmp").c_str(), 0755), 0);
    game(7, 222);
    testing::internal::CaptureStderr();
    save_game();
    std::string message = testing::internal::GetCapturedStderr();
    rmdir(dir.file("cont.tll.tmp").c_str());
    EXPECT_NE(message.find("Couldn't save the game"), std::string::npos) << message;
    EXPECT_NE(message.find(dir.file("cont.tll")), std::string::npos) << message;
    EXPECT_EQ(read_file(dir.file("cont.tll")), old_text);
}

}  // namespace
