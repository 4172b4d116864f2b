// What lies at the name of a file the game reads may be no file at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/support/game_runner.h"
#include "tests/support/script_text.h"

namespace {

// Whatever lies at the name of a file the game reads, a FIFO, a device, a
// folder or a file of gigabytes, is refused at once with a message naming the
// file, and the game goes on as it does for that file damaged: to the main
// menu, or to exit status 1 where it cannot go on (the level file, a pack index).
TEST(NotAFile, AreRefusedAtOnceAndTheGameGoesOnAsForADamagedFile) {
    struct File {
        const char *name;
        int exit_code;  // 0: the game reaches the main menu
    };
    const File files[] = {{"config.tll", 0}, {"data.lvl", 1},  {"cont.tll", 0},
                          {"msx.def", 1},    {"gfx.pak", 0},   {"BNJinx100.txt", 0}, {"icon.png", 0}};
    struct Kind {
        const char *what;
        const char *reason;  // part of the message
    };
    const Kind kinds[] = {{"FIFO", "a FIFO, not a regular file"},
                          {"device", "a device, not a regular file"},
                          {"folder", "a folder, not a regular file"},
                          {"oversized", "larger than"}};
    for (const File &f : files) {
        for (const Kind &k : kinds) {
            SCOPED_TRACE(std::string(f.name) + " as a " + k.what);
            TempGame game;
            const std::string path = game.media(f.name);
            game.remove_media(f.name);
            if (std::strcmp(k.what, "FIFO") == 0) {
                ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
            } else if (std::strcmp(k.what, "device") == 0) {
                ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
            } else if (std::strcmp(k.what, "folder") == 0) {
                ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
            } else {
                // A sparse file of 3 GB: no real file of any kind comes near.
                game.write_media(f.name, "");
                ASSERT_EQ(truncate(path.c_str(), 3LL << 30), 0);
            }
            // Past the start picture and the sound prompt to the main menu.
            const std::string dump = game.path("menu.txt");
            const std::string script = game.script(script_to_menu() + "dump " + dump + "\nquit\n");
            TempGame::Result r = game.run({"--fast", "--script", script}, 30);
            EXPECT_EQ(r.exit_code, f.exit_code) << r.err;
            EXPECT_NE(r.err.find(f.name), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(k.reason), std::string::npos) << r.err;
            if (f.exit_code == 0) {
                EXPECT_EQ(read_dump(dump)["StateName"], "intro") << r.err;
            }
            if (std::strcmp(f.name, "cont.tll") == 0) {
                EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r.err;
            }
        }
    }
}

}  // namespace
