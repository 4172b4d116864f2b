// The level file reader: the file's shape, its numbers, the checked fields
// and damaged or cut files, on small generated files; and the game with a
// damaged level file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/levels.h"
#include "tests/support/damage.h"
#include "tests/support/game_runner.h"

namespace {

const int level_tokens = 1 + 17 * 3 + 256;

// A level file as its list of tokens, so that single fields can be damaged.
struct LevelTokens {
    std::vector<std::string> t;

    // Values depend on the constructor argument, so two files differ in every level.
    explicit LevelTokens(int seed) {
        t.push_back("header");
        for (int l = 0; l < 100; ++l) {
            t.push_back("L" + std::to_string(l));
            for (int row = 0; row < 17; ++row)
                for (int col = 0; col < 3; ++col) t.push_back(std::to_string(point_value(seed, l, row, col)));
            for (int x = 0; x < 16; ++x)
                for (int y = 0; y < 16; ++y) t.push_back(std::to_string(tile_value(seed, l, x, y)));
        }
    }
    static int point_value(int seed, int l, int row, int col) {
        if (col == 2) return row >= 2 && row <= 15 ? (l + row + seed) % 11 : 0;
        return 1 + (l * 3 + row * 5 + col * 7 + seed) % 15;
    }
    static int tile_value(int seed, int l, int x, int y) { return (l * 31 + x * 17 + y + seed * 3) % 130 - 5; }

    static size_t label(int l) { return 1 + static_cast<size_t>(l) * level_tokens; }
    static size_t point(int l, int row, int col) { return label(l) + 1 + row * 3 + col; }
    static size_t tile(int l, int x, int y) { return label(l) + 52 + x * 16 + y; }

    // Joined with a mix of separators: spaces, tabs, CR LF.
    std::string text() const {
        static const char *const seps[] = {" ", "\t", "\r\n", "  \n", " \t "};
        std::string s;
        for (size_t i = 0; i < t.size(); ++i) s += t[i] + seps[i % 5];
        return s;
    }
};

class LevelReader : public ::testing::Test {
protected:
    void write(const std::string &name, const std::string &text) { scratch_.write(name, text); }
    // Loads a valid file that differs from the test files, so that a failed
    // load can be seen to leave it in place.
    void load_base() {
        write("base.lvl", LevelTokens(7).text());
        std::string error;
        ASSERT_TRUE(load_levels(dir_.c_str(), "base.lvl", &error)) << error;
    }
    ScratchDir scratch_;
    const std::string dir_ = scratch_.path();
};

TEST_F(LevelReader, ReadsEveryFieldInFileOrder) {
    load_base();
    LevelTokens file(0);
    write("data.lvl", file.text());
    std::string error;
    ASSERT_TRUE(load_levels(dir_.c_str(), "data.lvl", &error)) << error;
    for (int l = 0; l < 100; ++l) {
        for (int row = 0; row < 17; ++row)
            for (int col = 0; col < 3; ++col)
                ASSERT_EQ(levels.points[l][row][col], LevelTokens::point_value(0, l, row, col))
                    << "level " << l << " row " << row << " col " << col;
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                ASSERT_EQ(levels.grid[l][x][y], LevelTokens::tile_value(0, l, x, y))
                    << "level " << l << " x " << x << " y " << y;
    }
    // Column by column: the number at 3 * 16 + 7 of a level's tiles is cell (3, 7).
    EXPECT_EQ(std::to_string(levels.grid[4][3][7]), file.t[LevelTokens::label(4) + 52 + 3 * 16 + 7]);
}

struct Accepted {
    const char *what;
    std::function<void(LevelTokens &)> change;
    std::function<void(const LevelSet &)> verify;
};

TEST_F(LevelReader, AcceptsWhatTheGameTolerates) {
    const std::string long_word(255, 'w');
    const std::string longer_word(5000, 'v');
    const Accepted cases[] = {
        {"an empty slot with coordinates off the field",
         [](LevelTokens &f) {
             f.t[LevelTokens::point(3, 5, 0)] = "0";
             f.t[LevelTokens::point(3, 5, 1)] = "99";
             f.t[LevelTokens::point(3, 5, 2)] = "0";
         },
         [](const LevelSet &s) { EXPECT_EQ(s.points[3][5][1], 99); }},
        {"negative kinds: empty slots, whatever their coordinates",
         [](LevelTokens &f) {
             f.t[LevelTokens::point(20, 2, 0)] = "0";
             f.t[LevelTokens::point(20, 2, 1)] = "99";
             f.t[LevelTokens::point(20, 2, 2)] = "-1";
             f.t[LevelTokens::point(20, 15, 0)] = "-7";
             f.t[LevelTokens::point(20, 15, 2)] = "-2147483648";
         },
         [](const LevelSet &s) {
             EXPECT_EQ(s.points[20][2][2], -1);
             EXPECT_EQ(s.points[20][2][1], 99);
             EXPECT_EQ(s.points[20][15][2], -2147483647 - 1);
         }},
        {"any numbers in the unused columns",
         [](LevelTokens &f) {
             f.t[LevelTokens::point(9, 0, 2)] = "-42";
             f.t[LevelTokens::point(9, 1, 2)] = "1000";
             f.t[LevelTokens::point(9, 16, 0)] = "-5";
             f.t[LevelTokens::point(9, 16, 1)] = "77";
             f.t[LevelTokens::point(9, 16, 2)] = "123";
         },
         [](const LevelSet &s) {
             EXPECT_EQ(s.points[9][0][2], -42);
             EXPECT_EQ(s.points[9][16][0], -5);
             EXPECT_EQ(s.points[9][16][2], 123);
         }},
        {"signed tile codes",
         [](LevelTokens &f) {
             f.t[LevelTokens::tile(50, 0, 0)] = "+7";
             f.t[LevelTokens::tile(50, 15, 15)] = "-1";
         },
         [](const LevelSet &s) {
             EXPECT_EQ(s.grid[50][0][0], 7);
             EXPECT_EQ(s.grid[50][15][15], -1);
         }},
        {"a header and a label of 255 characters",
         [&](LevelTokens &f) {
             f.t[0] = long_word;
             f.t[LevelTokens::label(0)] = long_word;
         },
         [](const LevelSet &s) { EXPECT_EQ(s.grid[0][0][0], LevelTokens::tile_value(0, 0, 0, 0)); }},
        {"a label far longer than 255 characters",
         [&](LevelTokens &f) { f.t[LevelTokens::label(99)] = longer_word; },
         [](const LevelSet &s) { EXPECT_EQ(s.grid[99][15][15], LevelTokens::tile_value(0, 99, 15, 15)); }},
        {"anything after the last level",
         [](LevelTokens &f) { f.t.push_back("trailing junk 1 2 3"); },
         [](const LevelSet &s) { EXPECT_EQ(s.grid[99][15][15], LevelTokens::tile_value(0, 99, 15, 15)); }},
    };
    for (const Accepted &c : cases) {
        SCOPED_TRACE(c.what);
        LevelTokens file(0);
        c.change(file);
        write("data.lvl", file.text());
        std::string error;
        ASSERT_TRUE(load_levels(dir_.c_str(), "data.lvl", &error)) << error;
        c.verify(levels);
    }
}

struct Rejected {
    const char *what;
    std::function<void(LevelTokens &)> change;  // null: the file is not written
    std::vector<std::string> message;           // parts the message must hold
};

TEST_F(LevelReader, RejectsDamagedFilesAndKeepsTheLevels) {
    auto cut_at = [](size_t index) { return [index](LevelTokens &f) { f.t.resize(index); }; };
    auto set = [](size_t index, const char *value) { return [index, value](LevelTokens &f) { f.t[index] = value; }; };
    auto occupied = [](int l, int row, int col, const char *value) {
        return [=](LevelTokens &f) {
            f.t[LevelTokens::point(l, row, 2)] = "4";
            f.t[LevelTokens::point(l, row, col)] = value;
        };
    };
    const Rejected cases[] = {
        {"missing file", nullptr, {"data.lvl", "cannot open"}},
        {"empty file", cut_at(0), {"data.lvl", "empty"}},
        {"only the header", cut_at(1), {"level 1 (counting from 1)", "label"}},
        {"cut in the tiles", cut_at(LevelTokens::tile(36, 3, 4)),
         {"level 37 (counting from 1)", "ends", "column 3, row 4"}},
        {"cut in the point rows", cut_at(LevelTokens::point(99, 16, 2)), {"level 100 (counting from 1)", "ends"}},
        {"a word where a kind should be", set(LevelTokens::point(4, 5, 2), "x7"),
         {"level 5 (counting from 1)", "opponent slot 3", "\"x7\"", "not a whole number"}},
        {"a fraction among the tiles", set(LevelTokens::tile(98, 10, 2), "1.5"),
         {"level 99 (counting from 1)", "column 10, row 2", "\"1.5\""}},
        {"a number too large for an int", set(LevelTokens::tile(0, 1, 1), "99999999999"),
         {"level 1 (counting from 1)", "not a whole number"}},
        {"a lone sign", set(LevelTokens::tile(0, 1, 1), "-"), {"level 1 (counting from 1)", "not a whole number"}},
        {"player x 0", set(LevelTokens::point(1, 0, 0), "0"),
         {"level 2 (counting from 1)", "player row", "x coordinate 0 is outside 1-15"}},
        {"exit y 16", set(LevelTokens::point(59, 1, 1), "16"),
         {"level 60 (counting from 1)", "exit row", "y coordinate 16 is outside 1-15"}},
        {"occupied slot x 16", occupied(11, 2, 0, "16"),
         {"level 12 (counting from 1)", "opponent slot 0", "x coordinate 16"}},
        {"occupied slot y -3", occupied(11, 15, 1, "-3"),
         {"level 12 (counting from 1)", "opponent slot 13", "y coordinate -3"}},
        {"kind 11", set(LevelTokens::point(99, 15, 2), "11"),
         {"level 100 (counting from 1)", "opponent slot 13", "kind 11 is above 10"}},
    };
    for (const Rejected &c : cases) {
        SCOPED_TRACE(c.what);
        load_base();
        std::unique_ptr<LevelSet> before(new LevelSet(levels));
        std::remove((dir_ + "data.lvl").c_str());
        if (c.change) {
            LevelTokens file(0);
            c.change(file);
            write("data.lvl", file.text());
        }
        std::string error;
        EXPECT_FALSE(load_levels(dir_.c_str(), "data.lvl", &error));
        EXPECT_EQ(error.rfind(dir_ + "data.lvl", 0), 0u) << error;
        for (const std::string &part : c.message) EXPECT_NE(error.find(part), std::string::npos) << error;
        EXPECT_EQ(std::memcmp(before.get(), &levels, sizeof levels), 0) << "levels changed by a failed load";
    }
}

// The damage every reader is put through, and the file cut at every byte of
// its first two levels and of its last level's tiles and at a stride through
// the rest (each parse reads the whole prefix, so every cut would take
// minutes): taken whole or refused with the file's name, the levels kept.
TEST_F(LevelReader, DamagedOrCutFilesAreTakenWholeOrRefusedWithTheLevelsKept) {
    LevelTokens tokens(0);
    // A one-digit last tile and no separator after it, so that every cut
    // before the end leaves the file short.
    tokens.t.back() = "3";
    std::string good = tokens.text();
    good.erase(good.find_last_not_of(" \t\r\n") + 1);
    write("data.lvl", good);
    std::string error;
    ASSERT_TRUE(load_levels(dir_.c_str(), "data.lvl", &error)) << error;
    auto kept = std::make_unique<LevelSet>(levels);

    // The player's x in level 1, and the header word before it. Missing and
    // empty files are among the rejected cases above, with their messages.
    const size_t number = good.find("L0") + 3;
    std::vector<DamagedFile> cases = damage(good, number, 0);
    cases.erase(cases.begin(), cases.begin() + 2);
    for (size_t n = 0; n < good.size(); n += (n < 2000 || n > good.size() - 400) ? 1 : 499)
        cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    for (const DamagedFile &c : cases) {
        write_or_remove(scratch_, "data.lvl", c);
        std::string why;
        bool ok = load_levels(dir_.c_str(), "data.lvl", &why);
        // Text after the last level and the header word are not read; the rest must hold.
        bool should_load = c.what.rfind("oversized", 0) == 0 || c.what == "over-long word";
        EXPECT_EQ(ok, should_load) << c.what << ": " << why;
        if (!ok) {
            EXPECT_EQ(why.rfind(dir_ + "data.lvl", 0), 0u) << c.what << ": " << why;
        }
        EXPECT_EQ(std::memcmp(&levels, kept.get(), sizeof levels), 0) << c.what;
        if (::testing::Test::HasFailure()) break;
    }
}

// The game itself: a damaged level file ends it with code 1 and its name.
TEST(LevelFileInTheGame, ADamagedFileEndsTheGameWithCodeOneAndItsName) {
    TempGame game;
    const std::string good = read_file(game.media("data.lvl"));
    ASSERT_GT(good.size(), 1000u);
    struct {
        const char *what;
        bool present;
        std::string bytes;
    } cases[] = {
        {"missing", false, ""},
        {"cut in half", true, good.substr(0, good.size() / 2)},
        {"junk", true, junk(3000, 3)},
    };
    // Past the start picture, after which the level file is read.
    std::string script = game.script("wait 2\nstylus down 5 5\nwait 2\nstylus up 5 5\nwait 400\nquit\n");
    for (const auto &c : cases) {
        if (c.present)
            game.write_media("data.lvl", c.bytes);
        else
            game.remove_media("data.lvl");
        TempGame::Result r = game.run({"--fast", "--script", script});
        EXPECT_EQ(r.exit_code, 1) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("data.lvl"), std::string::npos) << c.what << ": " << r.err;
    }
}

}  // namespace
