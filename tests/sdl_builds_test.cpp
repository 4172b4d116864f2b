// The game on both SDL 1.2 libraries distributions ship: the classic one and
// the compatibility layer over SDL 2 (Debian's libsdl1.2-compat, installed in
// a private library folder and chosen with LD_LIBRARY_PATH). Each runs the
// smoke run: start, the main menu, a new game into play, and quit.
#include <glob.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/game_runner.h"
#include "tests/support/process.h"
#include "tests/support/script_text.h"

namespace {

const int s = ORCHARDIA_TEST_SCALE;

// The folder holding the compatibility library, or empty when it is not installed.
std::string compat_dir() {
    glob_t g;
    std::string found;
    for (const char *pattern : {"/usr/lib/*/sdl12-compat/libSDL-1.2.so.0", "/usr/lib/sdl12-compat/libSDL-1.2.so.0"}) {
        if (glob(pattern, 0, nullptr, &g) == 0 && g.gl_pathc > 0) {
            found = g.gl_pathv[0];
            globfree(&g);
            return found.substr(0, found.find_last_of('/'));
        }
        globfree(&g);
    }
    return found;
}

// The file the dynamic linker picks for libSDL-1.2.so.0 with this library path.
std::string linked_sdl(const std::string &exe, const char *library_path) {
    ProgramRun r = run_program({exe}, {{"LD_TRACE_LOADED_OBJECTS", "1"}, {"LD_LIBRARY_PATH", library_path}});
    const std::string tag = "libSDL-1.2.so.0 => ";
    size_t at = r.output.find(tag);
    if (at == std::string::npos) return "(not linked: " + r.output + ")";
    at += tag.size();
    return r.output.substr(at, r.output.find(' ', at) - at);
}

struct Picture {
    int width = 0, height = 0;
    int distinct_rows = 0;  // how many rows differ from the first row
};

// Size of a shot (a BMP) and a rough measure that something was drawn.
Picture read_shot(const std::string &path) {
    std::string b = read_file(path);
    Picture p;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return p;
    auto le32 = [&](size_t i) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned char>(b[i])) |
                                    static_cast<uint32_t>(static_cast<unsigned char>(b[i + 1])) << 8 |
                                    static_cast<uint32_t>(static_cast<unsigned char>(b[i + 2])) << 16 |
                                    static_cast<uint32_t>(static_cast<unsigned char>(b[i + 3])) << 24);
    };
    const int offset = le32(10), bits = static_cast<unsigned char>(b[28]) | static_cast<unsigned char>(b[29]) << 8;
    p.width = le32(18);
    p.height = std::abs(le32(22));
    const size_t stride = ((static_cast<size_t>(p.width) * bits / 8) + 3) & ~size_t(3);
    if (offset <= 0 || b.size() < offset + stride * p.height) return p;
    for (int y = 1; y < p.height; ++y)
        if (b.compare(offset + y * stride, stride, b, offset, stride) != 0) p.distinct_rows++;
    return p;
}

struct Build {
    const char *name;
    bool compat;
};

void PrintTo(const Build &b, std::ostream *os) { *os << b.name; }

class SdlBuild : public ::testing::TestWithParam<Build> {};

TEST_P(SdlBuild, StartsReachesTheMenuPlaysAndQuits) {
    const Build build = GetParam();
    std::string library_path;
    if (build.compat) {
        library_path = compat_dir();
        if (library_path.empty())
            GTEST_SKIP() << "sdl12-compat is not installed (Debian package libsdl1.2-compat, listed in "
                            "scripts/packages.txt): only the classic SDL 1.2 was tried";
    }
    TempGame game;
    const char *path = build.compat ? library_path.c_str() : nullptr;
    const std::string linked = linked_sdl(game.path("orchardia"), path);
    if (build.compat)
        EXPECT_EQ(linked.rfind(library_path + "/", 0), 0u) << linked;
    else
        EXPECT_EQ(linked.find("sdl12-compat"), std::string::npos) << linked;

    const std::string script =
        game.script(script_to_menu() + "shot " + game.path("menu.bmp") + "\ndump " + game.path("menu.dump") + "\n" +
                    press_keys({13, 13, 13}) + "wait 150\nkey down 39\nwait 20\nshot " +
                    game.path("play.bmp") + "\ndump " + game.path("play.dump") + "\nquit\n");
    // The game inherits the library path from this process; the dynamic
    // linker's log shows which library it really started.
    if (path)
        setenv("LD_LIBRARY_PATH", path, 1);
    else
        unsetenv("LD_LIBRARY_PATH");
    setenv("LD_DEBUG", "libs", 1);
    TempGame::Result r = game.run({"--fast", "--seed", "11", "--script", script});
    unsetenv("LD_DEBUG");
    unsetenv("LD_LIBRARY_PATH");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("calling init: " + linked + "\n"), std::string::npos) << "the game ran on " << linked;

    auto menu = read_dump(game.path("menu.dump"));
    EXPECT_EQ(menu["StateName"], "intro");
    EXPECT_EQ(menu["running"], "1");
    auto play = read_dump(game.path("play.dump"));
    EXPECT_EQ(play["StateName"], "gra");
    EXPECT_EQ(play["level_index"], "0");
    EXPECT_NE(play["level_frames"], "0") << "the level runs";
    for (const char *shot : {"menu.bmp", "play.bmp"}) {
        Picture p = read_shot(game.path(shot));
        EXPECT_EQ(p.width, 240 * s) << shot;
        EXPECT_EQ(p.height, 320 * s) << shot;
        EXPECT_GT(p.distinct_rows, p.height / 2) << shot << ": the picture is drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, SdlBuild, ::testing::Values(Build{"classic", false}, Build{"compat", true}),
                         [](const ::testing::TestParamInfo<Build> &info) { return std::string(info.param.name); });

}  // namespace
