// The installed game: `cmake --install` into a temporary DESTDIR lays out the
// executable, the media, the desktop entry, the icons and the metainfo, which
// the desktop's own validators accept; the installed game finds its media in
// the data folder and, its prefix being read-only, keeps its save in the
// user's data folder and writes nowhere else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/game_runner.h"
#include "tests/support/process.h"
#include "tests/support/script_text.h"

namespace {

const std::string app_id = ORCHARDIA_APP_ID;

bool exists(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A script every user can read.
void write_script(const std::string &path, const std::string &text) {
    write_file(path, text);
    chmod(path.c_str(), 0644);
}

// The lines `find DIR -mindepth 1 -printf FORMAT` prints, sorted.
std::vector<std::string> entries(const std::string &dir, const char *format) {
    ProgramRun r = run_program({"find", dir, "-mindepth", "1", "-printf", format});
    std::vector<std::string> lines;
    for (size_t at = 0; at < r.output.size();) {
        size_t end = r.output.find('\n', at);
        if (end == std::string::npos) end = r.output.size();
        lines.push_back(r.output.substr(at, end - at));
        at = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Width and height from a PNG's header, or 0 0 when the file is no PNG.
std::pair<int, int> png_size(const std::string &path) {
    std::string b = read_file(path);
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto be32 = [&](size_t i) {
        return (static_cast<unsigned char>(b[i]) << 24) | (static_cast<unsigned char>(b[i + 1]) << 16) |
               (static_cast<unsigned char>(b[i + 2]) << 8) | static_cast<unsigned char>(b[i + 3]);
    };
    return {be32(16), be32(20)};
}

// A fresh install of the build into a temporary DESTDIR.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        root = scratch.dir();
        chmod(root.c_str(), 0755);
        // One install at a time: each rewrites the build's install manifest.
        const std::string lock_path = std::string(ORCHARDIA_BUILD_DIR) + "/install-test.lock";
        int lock = open(lock_path.c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(lock, 0) << lock_path;
        flock(lock, LOCK_EX);
        ProgramRun r =
            run_program({ORCHARDIA_CMAKE, "--install", ORCHARDIA_BUILD_DIR}, {{"DESTDIR", (root + "/dest").c_str()}});
        close(lock);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        prefix = root + "/dest" + ORCHARDIA_INSTALL_PREFIX;
    }
    std::string share(const std::string &rest) const { return prefix + "/" + ORCHARDIA_DATADIR + "/" + rest; }

    ScratchDir scratch;
    std::string root, prefix;
};

TEST_F(Installed, LayoutAndTheDesktopValidatorsAcceptIt) {
    EXPECT_EQ(access((prefix + "/" + ORCHARDIA_BINDIR + "/orchardia").c_str(), X_OK), 0);
    for (const char *name : {"config.tll", "gfx.def", "gfx.pak", "msx.def", "msx.pak", "data.lvl", "BahamasHeavy22.txt",
                             "chalk14bold.txt", "MaszynaAEG28Bold.txt", "MaszynaAEG16Bold.txt", "BNJinx100.txt"})
        EXPECT_TRUE(exists(share(std::string("orchardia/media/") + name))) << name;
    EXPECT_TRUE(exists(share("orchardia/media/icon.png"))) << "the window's icon";
    // The manual page names this layout's folders; the copyright file the fonts' licence.
    const std::string page = read_file(share("man/man6/orchardia.6"));
    EXPECT_NE(page.find(".I " + std::string(ORCHARDIA_INSTALL_PREFIX) + "/" + ORCHARDIA_DATADIR + "/orchardia/media/\n"),
              std::string::npos)
        << page;
    EXPECT_NE(read_file(share("doc/orchardia/copyright")).find("License: bitstream-vera"), std::string::npos);
    // The pictures of every other scale, each in a folder of its own.
    for (int n = 1; n <= 4; n++) {
        if (n == ORCHARDIA_TEST_SCALE) continue;
        const std::string folder = "orchardia/media/scale" + std::to_string(n) + "/";
        for (const char *name : {"gfx.def", "gfx.pak", "BahamasHeavy22.txt", "BNJinx100.txt"})
            EXPECT_EQ(read_file(share(folder + name)),
                      read_file(std::string(ORCHARDIA_MEDIA) + "scale" + std::to_string(n) + "/" + name))
                << folder << name;
    }
    EXPECT_FALSE(exists(share("orchardia/media/cont.tll"))) << "a save of the build is not installed";
    EXPECT_EQ(read_file(share("orchardia/media/config.tll")), read_file(std::string(ORCHARDIA_MEDIA) + "config.tll"));

    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        std::string dim = std::to_string(size) + "x" + std::to_string(size);
        std::string icon = share("icons/hicolor/" + dim + "/apps/" + app_id + ".png");
        EXPECT_EQ(png_size(icon), std::make_pair(size, size)) << icon;
    }

    const std::string desktop = share("applications/" + app_id + ".desktop");
    const std::string metainfo = share("metainfo/" + app_id + ".metainfo.xml");
    const std::string text = read_file(desktop);
    EXPECT_NE(text.find("\nExec=orchardia\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=" + app_id + "\n"), std::string::npos) << text;
    // Docks pair the window with the entry by the window's class.
    EXPECT_NE(text.find("\nStartupWMClass=" + app_id + "\n"), std::string::npos) << text;

    ProgramRun d = run_program({"desktop-file-validate", desktop});
    EXPECT_EQ(d.exit_code, 0) << "desktop-file-validate (Debian package desktop-file-utils): " << d.output;
    EXPECT_EQ(d.output, "") << "desktop-file-validate prints only hints and errors";
    ProgramRun a = run_program({"appstreamcli", "validate", "--no-net", metainfo});
    EXPECT_EQ(a.exit_code, 0) << "appstreamcli (Debian package appstream): " << a.output;
    // The tree as a whole: the metainfo's launchable, the desktop entry and its icon belong together.
    ProgramRun t = run_program({"appstreamcli", "validate-tree", "--no-net", prefix});
    EXPECT_EQ(t.exit_code, 0) << t.output;
}

// The installed game from a prefix nobody may write, with a fresh home
// folder: the save goes to the user's data folder, made with private folders
// on the first save, and is what "Continue" resumes in the next run. The
// prefix stays exactly as installed and the home folder gets nothing else.
TEST_F(Installed, ReadOnlyPrefixSavesInTheUsersDataFolderOnly) {
    const std::string exe = prefix + "/" + ORCHARDIA_BINDIR + "/orchardia";
    std::system(("chmod -R a-w '" + prefix + "'").c_str());
    const char *const details = "%P %m %s %T@\\n";
    const std::vector<std::string> before = entries(prefix, details);

    struct Case {
        const char *what;
        const char *xdg;         // XDG_DATA_HOME; null: unset; "@" stands for the home folder
        const char *save_under;  // where the save lands, below the home folder
    };
    const Case cases[] = {
        {"XDG_DATA_HOME unset", nullptr, ".local/share"},
        {"XDG_DATA_HOME empty", "", ".local/share"},
        {"XDG_DATA_HOME relative", "games/data", ".local/share"},
        {"XDG_DATA_HOME absolute", "@/xdg/data/", "xdg/data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir home_dir, out_dir;
        const std::string home = home_dir.dir(), out = out_dir.path();
        chmod(out.c_str(), 0777);
        if (getuid() == 0) {
            ASSERT_TRUE(give_to_nobody(home));
        }
        std::string xdg = c.xdg ? c.xdg : "";
        if (xdg.rfind("@", 0) == 0) xdg = home + xdg.substr(1);
        std::map<std::string, const char *> env = {{"HOME", home.c_str()},
                                                   {"XDG_DATA_HOME", c.xdg ? xdg.c_str() : nullptr},
                                                   {"SDL_VIDEODRIVER", "dummy"},
                                                   {"SDL_AUDIODRIVER", "dummy"}};

        // New game at level 1, some walking, then the window closed during the level.
        const std::string play = out + "play.txt";
        write_script(play, "wait 2\ndump " + out + "start.dump\n" + script_to_menu() + press_keys({13, 13, 13}) +
                               "wait 150\nkey down 38\nwait 40\nkey up 38\nwait 2\nkey down 39\nwait 40\nkey up 39\n"
                               "wait 5\ndump " +
                               out + "played.dump\nquit\n");
        ProgramRun r = run_program({exe, "--fast", "--seed", "5", "--script", play}, env, true);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        auto start = read_dump(out + "start.dump");
        char real[PATH_MAX];
        ASSERT_NE(realpath(prefix.c_str(), real), nullptr);
        EXPECT_EQ(start["media_dir"], std::string(real) + "/" + ORCHARDIA_DATADIR + "/orchardia/media/");
        EXPECT_EQ(start["save_exists"], "0");
        auto played = read_dump(out + "played.dump");
        EXPECT_EQ(played["StateName"], "gra");
        EXPECT_NE(played["level_steps"], "0") << "the player walked";

        // The save, the replay of the game closed, the folders they made, private
        // ones, and nothing else in the home folder.
        const std::string folder = std::string(c.save_under) + "/orchardia";
        std::vector<std::string> want;
        for (size_t at = 0; at <= folder.size(); ++at)
            if (at == folder.size() || folder[at] == '/') want.push_back(folder.substr(0, at));
        for (const std::string &d : want) {
            struct stat st;
            ASSERT_EQ(stat((home + "/" + d).c_str(), &st), 0) << d << "\n" << r.output;
            EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
        }
        want.push_back(folder + "/cont.tll");
        want.push_back(folder + "/last.replay");
        std::sort(want.begin(), want.end());
        EXPECT_EQ(entries(home, "%P\\n"), want);

        // The next run finds the save there and "Continue" resumes it.
        const std::string again = out + "again.txt";
        write_script(again, script_to_menu() + "dump " + out + "menu.dump\n" + press_key(40) + press_key(13) + "dump " +
                                out + "continued.dump\nquit\n");
        ProgramRun r2 = run_program({exe, "--fast", "--seed", "6", "--script", again}, env, true);
        ASSERT_EQ(r2.exit_code, 0) << r2.output;
        EXPECT_EQ(read_dump(out + "menu.dump")["save_exists"], "1");
        auto continued = read_dump(out + "continued.dump");
        EXPECT_EQ(continued["StateName"], "gra");
        EXPECT_EQ(continued["level_steps"], played["level_steps"]);
        EXPECT_EQ(continued["score"], played["score"]);

    }
    EXPECT_EQ(entries(prefix, details), before) << "the installed tree is unchanged";
}

}  // namespace
