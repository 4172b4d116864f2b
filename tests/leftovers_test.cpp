// The temporary files of writers killed half way: a kill at any moment of a
// write leaves the old file or the new one whole, and the next start removes
// what the kill left, only the game's own regular files, never through a link
// and never the file of a copy writing at that moment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/leftovers.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "game/high_scores.h"
#include "game/round.h"
#include "game/save.h"
#include "platform/file_lock.h"
#include "tests/support/files.h"
#include "tests/support/game_runner.h"
#include "tests/support/script_text.h"

namespace {

// The names in the folder that are temporary files of `base`.
int temporaries(const std::string &folder, const std::string &base) {
    int n = 0;
    for (const std::string &name : folder_names(folder)) n += is_temporary_name(name, base);
    return n;
}

HighScore entry(int score) {
    HighScore e;
    e.score = score;
    e.level = 3;
    e.skill = "easy";
    e.date = "2026-01-02";
    e.name = "Al";
    return e;
}

// One writer of the game, writing one of two contents by turns.
struct Writer {
    const char *name;
    std::string file;
    std::function<void(int turn)> write;
    std::function<std::string(int turn)> text;  // what the file holds after that turn
};

TEST(Leftovers, AKillDuringEachWriteLeavesAWholeFileAndTheNextStartRemovesWhatItLeft) {
    ScratchDir dir;
    media_dir = dir.path();
    save_dir.clear();
    const std::vector<Writer> writers = {
        {"the continue save", "cont.tll",
         [](int turn) {
             score = turn % 2;
             save_game();
         },
         [](int turn) {
             score = turn % 2;
             return save_text();
         }},
        {"the high scores", "scores.txt",
         [](int turn) {
             high_scores = {entry(100 + turn % 2)};
             write_high_scores();
         },
         [](int turn) { return high_scores_text({entry(100 + turn % 2)}); }},
        {"the preferences", "preferences.txt",
         [](int turn) {
             preferences.volume = 3 + turn % 2;
             write_preferences();
         },
         [](int turn) {
             Preferences p;
             p.volume = 3 + turn % 2;
             return preferences_text(p);
         }},
    };
    std::mt19937 random(29);
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        read_preferences();
        w.write(0);
        int left = 0;
        const int kills = 100;
        for (int kill = 0; kill < kills; ++kill) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                for (int turn = 1;; ++turn) w.write(turn);
            }
            usleep(200 + random() % 3000);
            ::kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            const std::string now = read_file(dir.file(w.file));
            ASSERT_TRUE(now == w.text(0) || now == w.text(1)) << "kill " << kill << ": " << now;
            left += temporaries(dir.path(), w.file);
            remove_leftovers();
            ASSERT_EQ(temporaries(dir.path(), w.file), 0) << "kill " << kill;
        }
        // Kills land inside writes (the loop does nothing else), so leftovers
        // were there to remove.
        EXPECT_GT(left, 0) << "no kill left a file: the removal was not tried";
        std::printf("%s: %d of %d kills left a temporary file, every one removed\n", w.name, left, kills);
    }
    media_dir.clear();
}

// At the start of the real game: the game's own temporary names that are
// regular files go; a link of such a name, its target, a folder, other
// names and the file of a writer at work stay.
TEST(Leftovers, OnlyTheGamesOwnRegularFilesGoNeverThroughALink) {
    TempGame game;
    const std::string outside = game.path("outside.txt");
    write_file(outside, "kept\n");
    for (const char *name : {"cont.tll.Ab3dE9", "scores.txt.ZZZZZZ", "preferences.txt.q1w2e3"})
        game.write_media(name, "left by a killed writer");
    const std::vector<std::string> others = {"cont.tll.bad", "cont.tll.abcdefg", "other.txt.abcdef", "cont.tll.a-b_c.",
                                             "cont.tllXabcdef"};
    for (const std::string &name : others) game.write_media(name, "not a leftover");
    ASSERT_EQ(symlink(outside.c_str(), game.media("cont.tll.LINK01").c_str()), 0);
    ASSERT_EQ(mkdir(game.media("scores.txt.FOLDER").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(game.media("preferences.txt.FIFO00").c_str(), 0600), 0);
    // A copy writing right now holds its new file locked.
    game.write_media("cont.tll.Held00", "being written");
    const int held = open(game.media("cont.tll.Held00").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    TempGame::Result r = game.run({"--fast", "--script", game.script("wait 3\nquit\n")});
    close(held);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const char *gone : {"cont.tll.Ab3dE9", "scores.txt.ZZZZZZ", "preferences.txt.q1w2e3"})
        EXPECT_EQ(access(game.media(gone).c_str(), F_OK), -1) << gone;
    std::vector<std::string> kept = others;
    for (const char *name : {"cont.tll.LINK01", "scores.txt.FOLDER", "preferences.txt.FIFO00", "cont.tll.Held00"})
        kept.push_back(name);
    for (const std::string &name : kept) {
        struct stat st;
        EXPECT_EQ(lstat(game.media(name).c_str(), &st), 0) << name;
    }
    EXPECT_EQ(read_file(outside), "kept\n") << "nothing through the link";
    EXPECT_EQ(read_file(game.media("cont.tll.Held00")), "being written");
}

}  // namespace
