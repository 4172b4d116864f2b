// Where the game looks for its media and keeps its save: the portable folder
// beside the executable first, else the installed data folder; the save
// beside the media while that folder is a writable portable one, else in the
// user's data folder.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "app/settings.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/save.h"
#include "tests/support/game_runner.h"
#include "tests/support/process.h"
#include "tests/support/script_text.h"

namespace {


class Tree : public ::testing::Test {
protected:
    void SetUp() override {
        kept_media = media_dir;
        kept_save = save_dir;
    }
    void TearDown() override {
        media_dir = kept_media;
        save_dir = kept_save;
    }
    void folders(const std::string &path) const { std::system(("mkdir -p '" + root + "/" + path + "'").c_str()); }
    std::string at(const std::string &path) const { return root + "/" + path; }

    ScratchDir scratch;
    const std::string root = scratch.dir();
    std::string kept_media, kept_save;
};

TEST_F(Tree, MediaBesideTheExecutableFirstThenTheInstalledDataFolder) {
    const std::string bin = ORCHARDIA_BINDIR, data = std::string(ORCHARDIA_DATADIR) + "/orchardia/media";
    // Debian's layout for games, below /usr.
    const std::string games = ORCHARDIA_DEB_BINDIR, games_data = ORCHARDIA_DEB_DATADIR;
    struct Case {
        const char *what;
        std::string make_a, make_b;  // folders to create below the tree
        std::string exe;             // the executable's path below the tree
        std::string media;           // the media folder expected below the tree
        bool user_save;              // whether the save goes to the user's data folder
    };
    const Case cases[] = {
        {"portable folder", "game/media", "", "game/orchardia", "game/media/", false},
        {"installed prefix", "usr/" + bin, "usr/" + data, "usr/" + bin + "/orchardia", "usr/" + data + "/", true},
        {"portable folder wins over the data folder", "usr/" + bin + "/media", "usr/" + data,
         "usr/" + bin + "/orchardia", "usr/" + bin + "/media/", false},
        {"nothing found: beside the executable, named in the messages", "empty/" + bin, "",
         "empty/" + bin + "/orchardia", "empty/" + bin + "/media/", false},
        {"Debian's layout for games", "usr/" + games, "usr/" + games_data, "usr/" + games + "/orchardia",
         "usr/" + games_data + "/", true},
        {"the games executable never takes the media of the other layout", "usr/" + games, "usr/" + data,
         "usr/" + games + "/orchardia", "usr/" + games + "/media/", false},
        {"nor the other executable those of the games layout", "usr/" + bin, "usr/" + games_data,
         "usr/" + bin + "/orchardia", "usr/" + bin + "/media/", false},
    };
    for (const Case &c : cases) {
        folders(c.make_a);
        if (!c.make_b.empty()) folders(c.make_b);
        derive_paths(at(c.exe));
        EXPECT_EQ(exe_dir, at(c.exe.substr(0, c.exe.find_last_of('/') + 1))) << c.what;
        EXPECT_EQ(media_dir, at(c.media)) << c.what;
        EXPECT_EQ(save_dir, c.user_save ? user_save_dir() : "") << c.what;
        std::system(("rm -rf '" + root + "'/*").c_str());
    }
}

TEST_F(Tree, ADataFolderReachedThroughDotsIsNamedPlainly) {
    // A prefix reached through a link and "..": the folder in use is the real one.
    const std::string bin = ORCHARDIA_BINDIR, data = std::string(ORCHARDIA_DATADIR) + "/orchardia/media";
    folders("opt/game/" + bin);
    folders("opt/game/" + data);
    ASSERT_EQ(symlink(at("opt/game").c_str(), at("link").c_str()), 0);
    derive_paths(at("link/" + bin + "/orchardia"));
    EXPECT_EQ(media_dir, at("opt/game/" + data + "/"));
}

// The user's data folder is made, with private folders, on the first save;
// when a file stands where a folder must be, the message names it and
// nothing is written.
TEST_F(Tree, SaveFolderIsMadeOnTheFirstSaveOrNamedWhenItCannotBe) {
    player.move_dir = player.anim_dir = "none";
    for (Opponent &o : opponents) o.dir = "left";
    media_dir = at("media/");
    save_dir = at("data/games/orchardia/");
    EXPECT_FALSE(save_exists());
    save_game();
    EXPECT_EQ(read_file(at("data/games/orchardia/cont.tll")), save_text());
    for (const char *d : {"data", "data/games", "data/games/orchardia"}) {
        struct stat st;
        ASSERT_EQ(stat(at(d).c_str(), &st), 0) << d;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
    }
    EXPECT_TRUE(save_exists());
    EXPECT_EQ(file_path, at("data/games/orchardia/cont.tll"));

    folders("blocked");
    std::ofstream(at("blocked/orchardia")) << "a file, not a folder";
    save_dir = at("blocked/orchardia/");
    testing::internal::CaptureStderr();
    save_game();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Couldn't save the game to " + at("blocked/orchardia/cont.tll")), std::string::npos) << err;
    EXPECT_NE(err.find("cannot create the folder " + at("blocked/orchardia")), std::string::npos) << err;
    EXPECT_EQ(read_file(at("blocked/orchardia")), "a file, not a folder");
}

class Environment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *name : {"XDG_DATA_HOME", "HOME"}) {
            const char *v = std::getenv(name);
            kept[name] = v ? std::make_pair(true, std::string(v)) : std::make_pair(false, std::string());
        }
    }
    void TearDown() override {
        for (auto &[name, v] : kept) {
            if (v.first)
                setenv(name.c_str(), v.second.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    static void set(const char *name, const char *value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    std::map<std::string, std::pair<bool, std::string>> kept;
};

TEST_F(Environment, UserSaveFolder) {
    const passwd *pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    const std::string account_home = pw->pw_dir;
    struct Case {
        const char *what, *xdg, *home;  // null: unset
        std::string expected;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME absolute", "/srv/data", "/home/ann", "/srv/data/orchardia/"},
        {"trailing slashes dropped", "/srv/data//", "/home/ann", "/srv/data/orchardia/"},
        {"XDG_DATA_HOME the root folder", "/", "/home/ann", "/orchardia/"},
        {"XDG_DATA_HOME unset", nullptr, "/home/ann", "/home/ann/.local/share/orchardia/"},
        {"XDG_DATA_HOME empty", "", "/home/ann", "/home/ann/.local/share/orchardia/"},
        {"XDG_DATA_HOME relative", "data", "/home/ann", "/home/ann/.local/share/orchardia/"},
        {"HOME unset: the account's home", nullptr, nullptr, account_home + "/.local/share/orchardia/"},
        {"HOME empty: the account's home", "", "", account_home + "/.local/share/orchardia/"},
    };
    for (const Case &c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(user_save_dir(), c.expected) << c.what;
    }
}

// Start picture, "No" to sound, "New game" at level 1, some walking, then
// the window closed during the level, which writes the save.
std::string play_and_close() {
    return script_to_menu() + press_keys({13, 13, 13}) + "wait 150\nkey down 38\nwait 40\nkey up 38\nwait 2\nquit\n";
}

// A portable folder keeps its save beside the media while it can be written,
// whatever the user's data folder is; a read-only one saves to the user's
// data folder instead of failing.
TEST(PortableSave, BesideTheMediaWhileWritableElseInTheUsersDataFolder) {
    for (bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only portable folder" : "writable portable folder");
        TempGame game(TempGame::Media::copied);
        ScratchDir home_dir;
        const std::string home = home_dir.dir();
        chmod(game.dir().c_str(), 0755);
        if (getuid() == 0 && read_only) {
            ASSERT_TRUE(give_to_nobody(home));
        }
        const std::string script = game.script(play_and_close());
        chmod(script.c_str(), 0644);
        if (read_only) {
            ASSERT_EQ(chmod(game.path("media").c_str(), 0555), 0);
        }
        ProgramRun r = run_program({game.path("orchardia"), "--fast", "--seed", "4", "--script", script},
                                   {{"HOME", home.c_str()},
                                    {"XDG_DATA_HOME", nullptr},
                                    {"SDL_VIDEODRIVER", "dummy"},
                                    {"SDL_AUDIODRIVER", "dummy"}},
                                   read_only);
        chmod(game.path("media").c_str(), 0755);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        const std::string in_home = home + "/.local/share/orchardia/cont.tll";
        EXPECT_EQ(access(game.media("cont.tll").c_str(), F_OK) == 0, !read_only) << r.output;
        EXPECT_EQ(access(in_home.c_str(), F_OK) == 0, read_only) << r.output;
        if (!read_only) {
            EXPECT_EQ(access((home + "/.local").c_str(), F_OK), -1) << "the home folder is untouched";
        }
    }
}

// A game folder deep in the tree (a media path of 250 characters) plays with
// every picture, font and sound: no loader limits a path's length.
TEST(DeepFolder, TheGamePlaysWithEveryFileFromAMediaPathOf250Characters) {
    ScratchDir dir;
    const std::string folder = dir.folder_of_length(250 - 6);
    const std::string media = folder + "media/";
    ASSERT_EQ(media.size(), 250u);
    ASSERT_EQ(mkdir(media.c_str(), 0755), 0);
    write_file(folder + "orchardia", read_file(ORCHARDIA_EXE));
    chmod((folder + "orchardia").c_str(), 0755);
    for (const char *name : {"config.tll", "data.lvl", "gfx.def", "gfx.pak", "msx.def", "msx.pak", "BNJinx100.txt",
                             "BahamasHeavy22.txt", "MaszynaAEG16Bold.txt", "MaszynaAEG28Bold.txt", "chalk14bold.txt"})
        ASSERT_EQ(symlink((std::string(ORCHARDIA_MEDIA) + name).c_str(), (media + name).c_str()), 0) << name;
    const std::string dump = dir.file("play.txt");
    const std::string script = dir.file("script.txt");
    write_file(script, play_and_close().replace(play_and_close().rfind("quit"), 4, "dump " + dump + "\nquit"));
    ProgramRun r = run_program({folder + "orchardia", "--fast", "--seed", "4", "--script", script},
                               {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::map<std::string, std::string> d = read_dump(dump);
    EXPECT_EQ(d["media_dir"], media);
    EXPECT_EQ(d["StateName"], "gra") << r.output;
    EXPECT_EQ(r.output.find("Couldn't"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
}

}  // namespace
