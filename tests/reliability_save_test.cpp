// The continue save when the disk is against us: a media folder that cannot
// be written, files planted at its names, two copies of the game saving at
// once, and signals during a level. (The save's own format, damaged files and
// interrupted saves: save_file_test.)
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/round.h"
#include "game/save.h"
#include "tests/support/files.h"
#include "tests/support/game_runner.h"
#include "tests/support/process.h"
#include "tests/support/script_text.h"
#include "tests/support/video_fixture.h"

namespace {


TEST(ReadOnlyMedia, TheGamePlaysAndASaveThatCannotBeWrittenSaysSo) {
    TempGame game(TempGame::Media::copied);
    // A folder the game may write its dumps to, whoever it runs as.
    ScratchDir out_dir;
    const std::string out = out_dir.path();
    chmod(out.c_str(), 0777);
    // The preferences from a folder of the test's own, which "nobody" may read,
    // not from the user's.
    ScratchDir config_dir;
    chmod(config_dir.path().c_str(), 0777);
    chmod(game.dir().c_str(), 0755);
    chmod(game.path("orchardia").c_str(), 0755);
    // Start picture, "No" to sound, "New game", skill, level 1, some play
    // with the direction keys held, then the window closed during the level:
    // that writes the save.
    const std::string script =
        game.script(script_to_menu() + press_keys({13, 13, 13}) +
                    "wait 150\nkey down 38\nwait 60\nkey up 38\nwait 2\nkey down 37\nwait 60\nkey up 37\nwait 2\n"
                    "key down 39\nwait 60\nkey up 39\nwait 5\ndump " +
                    out + "play.txt\nquit\n");
    chmod(script.c_str(), 0644);
    ASSERT_EQ(chmod(game.path("media").c_str(), 0555), 0);

    // As root the game runs as "nobody", for whom a folder of mode 0555 is
    // really read-only. A read-only portable folder saves to the user's data
    // folder; this one lies inside the read-only media folder, so it cannot be made.
    const std::string data_home = game.media("data");
    ProgramRun r = run_program({game.path("orchardia"), "--fast", "--seed", "3", "--script", script},
                               {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"},
                                {"XDG_DATA_HOME", data_home.c_str()},
                                {"XDG_CONFIG_HOME", config_dir.path().c_str()}},
                               true, 120);
    chmod(game.path("media").c_str(), 0755);

    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::map<std::string, std::string> d = read_dump(out + "play.txt");
    EXPECT_EQ(d["StateName"], "gra") << "the game was playing";
    EXPECT_NE(d["level_steps"], "0") << "the player walked";
    EXPECT_NE(r.output.find("Couldn't save the game"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("cont.tll"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(game.media("data")), std::string::npos) << r.output;
    for (const std::string &name : folder_names(game.path("media")))
        EXPECT_NE(name.rfind("cont.tll", 0), 0u) << "nothing of a save is left in the read-only folder: " << name;
}

class SaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        kept_media = media_dir;
        kept_save = save_dir;
        media_dir = dir.path();
        save_dir.clear();
        std::memset(&levels, 0, sizeof levels);
        player.tile_x = player.tile_y = 8;
        player.anim_div = 4;
        player.move_dir = player.anim_dir = "none";
        for (Opponent &o : opponents) o.dir = "left";
    }
    void TearDown() override {
        media_dir = kept_media;
        save_dir = kept_save;
    }
    void game(int level, int points) {
        level_index = level;
        score = points;
        lives = 2;
    }
    ScratchDir dir;
    std::string kept_media, kept_save;
};

// Links and special files planted at the names a save uses (the save itself,
// and the fixed temporary name of earlier versions) are never written
// through or waited for: the save becomes a private regular file of its own,
// or, where it cannot, the game says so and the planted file stays.
TEST_F(SaveFolder, PlantedLinksAndFilesAreNeverWrittenThrough) {
    ScratchDir elsewhere;
    const std::string secret = elsewhere.file("secret");
    struct Case {
        const char *what;
        const char *name;  // planted at this name
        char kind;         // 'l' link to the private file, 'd' dangling link, 'p' FIFO, 'f' a file of
                           // another user (or of ours, mode 0666), 'D' folder
        bool saved;        // a save lands in cont.tll
        const char *message;  // a part of what the game says, or "" for nothing
    };
    const Case cases[] = {
        {"save is a link to a private file", "cont.tll", 'l', true, ""},
        {"save is a dangling link", "cont.tll", 'd', true, ""},
        {"save is a FIFO", "cont.tll", 'p', true, "cannot be read (a FIFO, not a regular file): the new save replaces it"},
        {"save is another user's file", "cont.tll", 'f', true, ""},
        {"save is a folder", "cont.tll", 'D', false, "Couldn't save the game to "},
        {"old temporary name is a link to a private file", "cont.tll.tmp", 'l', true, ""},
        {"old temporary name is a FIFO", "cont.tll.tmp", 'p', true, ""},
    };
    alarm(60);  // a FIFO that is waited for ends the test instead of hanging it
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::system(("rm -rf '" + dir.path() + "'* '" + secret + "'").c_str());
        {
            std::ofstream(secret) << "private";
        }
        chmod(secret.c_str(), 0600);
        const std::string planted = dir.file(c.name);
        switch (c.kind) {
        case 'l': ASSERT_EQ(symlink(secret.c_str(), planted.c_str()), 0); break;
        case 'd': ASSERT_EQ(symlink(elsewhere.file("none").c_str(), planted.c_str()), 0); break;
        case 'p': ASSERT_EQ(mkfifo(planted.c_str(), 0666), 0); break;
        case 'D': ASSERT_EQ(mkdir(planted.c_str(), 0755), 0); break;
        case 'f':
            dir.write(c.name, "planted");
            chmod(planted.c_str(), 0666);
            if (getuid() == 0) {
                ASSERT_TRUE(give_to_nobody(planted));
            }
            break;
        }
        std::vector<std::string> before = folder_names(dir.path());
        if (std::find(before.begin(), before.end(), "cont.tll") == before.end()) before.push_back("cont.tll");
        std::sort(before.begin(), before.end());

        game(5, 55);
        testing::internal::CaptureStderr();
        save_game();
        const std::string message = testing::internal::GetCapturedStderr();
        if (*c.message)
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        else
            EXPECT_EQ(message, "");
        EXPECT_EQ(read_file(secret), "private");
        EXPECT_EQ(folder_names(dir.path()), before) << "no file is left beside the save";
        struct stat st;
        ASSERT_EQ(lstat(dir.file("cont.tll").c_str(), &st), 0);
        if (!c.saved) {
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            continue;
        }
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, getuid());
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(read_file(dir.file("cont.tll")), save_text());
        if (std::strcmp(c.name, "cont.tll") != 0) {
            ASSERT_EQ(lstat(planted.c_str(), &st), 0) << "the planted file stays as it was";
            EXPECT_EQ(c.kind == 'p' ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode), true);
        }
    }
    alarm(0);
}

// Two copies of the game saving into one folder, many times and at the same
// moments, while a third reads: every read finds one whole save of either
// copy, neither copy reports a failure, and the file ends as one copy's last save.
TEST_F(SaveFolder, TwoCopiesSavingAtOnceLeaveOneWholeSaveAndTrueMessages) {
    const int rounds = 300;
    std::set<std::string> texts;
    std::string last[2];
    for (int copy = 0; copy < 2; ++copy)
        for (int i = 0; i < rounds; ++i) {
            game(copy * 10 + i % 10, copy * 100000 + i);
            texts.insert(last[copy] = save_text());
        }
    pid_t children[2];
    for (int copy = 0; copy < 2; ++copy) {
        children[copy] = fork();
        ASSERT_GE(children[copy], 0);
        if (children[copy] == 0) {
            if (!std::freopen(dir.file("err" + std::to_string(copy)).c_str(), "w", stderr)) _exit(3);
            for (int i = 0; i < rounds; ++i) {
                game(copy * 10 + i % 10, copy * 100000 + i);
                save_game();
            }
            _exit(0);
        }
    }
    int reads = 0, bad = 0;
    for (;;) {
        int status = 0;
        bool running = false;
        for (pid_t child : children) running = running || waitpid(child, &status, WNOHANG) == 0;
        std::string text = read_file(dir.file("cont.tll"));
        if (!text.empty()) {
            ++reads;
            if (!texts.count(text)) ++bad;
        }
        if (!running) break;
    }
    int status = 0;
    for (pid_t child : children) waitpid(child, &status, 0);
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_EQ(read_file(dir.file("err0")), "");
    EXPECT_EQ(read_file(dir.file("err1")), "");
    const std::string final_text = read_file(dir.file("cont.tll"));
    EXPECT_TRUE(final_text == last[0] || final_text == last[1]);
    EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"cont.tll", "err0", "err1"}));
}

// The terminal closing (SIGHUP) keeps a level in play as SIGTERM and SIGINT
// do: the game saves it and ends normally. The level is paused before the
// dump: in fast mode the game plays thousands of frames in the moments
// before the signal comes, enough to lose every life.
TEST(SignalDuringALevel, SavesTheLevelAndEnds) {
    for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        TempGame game;
        const std::string dump = game.path("play.txt");
        const std::string script =
            game.script(script_to_menu() + press_keys({13, 13, 13}) + "wait 150\n" + press_key("p") + "dump " + dump +
                        "\nwait 100000000\n");
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (!std::freopen(game.path("err.txt").c_str(), "w", stderr)) _exit(126);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            const std::string exe = game.path("orchardia");
            execl(exe.c_str(), exe.c_str(), "--fast", "--script", script.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 6000 && read_dump(dump)["StateName"].empty(); ++i) usleep(10000);
        std::map<std::string, std::string> d = read_dump(dump);
        ASSERT_EQ(d["StateName"], "gra");
        ASSERT_EQ(d["play_paused"], "1");
        usleep(100000);  // the dump is whole before the game is told to go
        kill(pid, sig);
        int status = 0;
        ASSERT_TRUE(wait_or_kill(pid, 30, &status)) << read_file(game.path("err.txt"));
        ASSERT_TRUE(WIFEXITED(status)) << read_file(game.path("err.txt"));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        std::istringstream saved(read_file(game.media("cont.tll")));
        std::string level;
        saved >> level;
        EXPECT_EQ(level, d["level_index"]) << "the level in play was saved";
    }
}

}  // namespace
