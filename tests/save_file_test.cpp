// The continue save: the written line, reading it back field by field, files
// of the wrong shape, damaged or cut files, saves interrupted at any byte or
// by a crash between their steps, and a save that cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "app/automation.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/reset.h"
#include "game/round.h"
#include "game/save.h"
#include "game/statistics.h"
#include "tests/support/damage.h"
#include "tests/support/files.h"
#include "tests/support/game_runner.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/state_snapshot.h"

namespace {

// How many files other than the save lie in its folder.
int files_beside(const std::string &save) {
    int n = 0;
    for (const std::string &name : folder_names(save.substr(0, save.rfind('/') + 1)))
        n += name.rfind("cont.tll.", 0) == 0;
    return n;
}

std::string join(const std::vector<std::string> &tokens) {
    std::string s;
    for (size_t i = 0; i < tokens.size(); ++i) s += (i ? " " : "") + tokens[i];
    return s;
}

// Token positions in the line.
constexpr int map_at = 11;
int tile_at(int x, int y) { return map_at + x * 18 + y; }
int slot_at(int slot, int field) { return map_at + 324 + slot * 6 + field; }
int kind_at(int k, int field) { return map_at + 324 + 84 + k * 2 + field; }
int player_at(int field) { return map_at + 324 + 84 + 20 + field; }

const char *const dirs[5] = {"none", "up", "down", "left", "right"};

class Save : public ::testing::Test {
protected:
    void SetUp() override {
        // At scale 2 the save's positions are the game's own pixels.
        screen_fixture::open_screen(2);
        save_path = media_dir + "cont.tll";
        // Level 22 holds opponents in slots 0-4 (kinds 1, 3, 5, 7, 10); the rest are empty.
        const int kinds[5] = {1, 3, 5, 7, 10};
        for (int i = 0; i < 14; ++i) {
            levels.points[22][2 + i][0] = levels.points[22][2 + i][1] = i < 5 ? 3 + i : 0;
            levels.points[22][2 + i][2] = i < 5 ? kinds[i] : 0;
        }
        levels.points[22][0][0] = levels.points[22][0][1] = 8;
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        captured_err += testing::internal::GetCapturedStderr();
        screen_fixture::remove_media_dir();
    }
    std::string err() {
        captured_err += testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return captured_err;
    }

    // A game in the middle of level 23 with unusual but legal values.
    void mid_level_state(int seed) {
        level_index = 22;
        rounds_since_bonus = 2;
        last_fruit = 104;
        fruit_chain = 7 + seed;
        phase_count = 13;
        exit_countdown = 0;
        level_steps = 311;
        level_frames = 4021 + seed;
        fruits_left = 12;
        score = -45 - seed;
        lives = 6;
        // Every code, walls (1-16) only outside the field, where no figure
        // stands or walks.
        for (int x = 0; x < 18; ++x)
            for (int y = 0; y < 18; ++y) {
                const int code = (x * 31 + y * 7 + seed) % 120 - 3;
                const bool field = x >= 1 && x <= 15 && y >= 1 && y <= 15;
                play_map.tile[x][y] = field && code >= 1 && code <= 16 ? code + 100 : code;
            }
        for (int i = 0; i < 14; ++i) {
            opponents[i].tile_x = i < 5 ? 1 + (i * 3 + seed) % 15 : i % 18;
            opponents[i].tile_y = i < 5 ? 14 - i : 17 - i;
            opponents[i].anim_frame = 48 + i;
            opponents[i].dir = dirs[(i + seed) % 5];
            // A filled slot stands where its steps take it: along its heading,
            // 4 pixels a step further for each slot. An empty one holds
            // whatever, as it is never moved.
            const float along = 4.0f * static_cast<float>(i + 1);
            const std::string &d = opponents[i].dir;
            const float x = d == "right" ? along : d == "left" ? -along : 0.0f;
            const float y = d == "down" ? along : d == "up" ? -along : 0.0f;
            opponents[i].offset_x = i < 5 ? x : i % 4 ? -1.5f * static_cast<float>(i % 4) : 0.0f;
            opponents[i].offset_y = i < 5 ? y : 0.25f * static_cast<float>(i % 3);
        }
        for (int k = 0; k < 10; ++k) {
            kind_speed[k] = k % 2 ? 1.5f : 0.5f;
            kind_chase[k] = k;
        }
        player = {61, 4, 9, 14, 0, -12, 37, "up", "left"};
        unlocked_levels = 3;
    }

    std::string save_path;
    std::string captured_err;
};

TEST_F(Save, LineHoldsTheValuesInOrderAndFormat) {
    mid_level_state(0);
    save_game();
    std::string text = read_file(save_path);
    EXPECT_EQ(text, save_text());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find("  "), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), ' ');
    std::vector<std::string> t = words(text);
    ASSERT_EQ(t.size(), 449u);
    EXPECT_EQ(t[0], "22");
    EXPECT_EQ(t[9], "-45");
    EXPECT_EQ(t[10], "6");
    for (int x = 0; x < 18; ++x)
        for (int y = 0; y < 18; ++y) EXPECT_EQ(t[tile_at(x, y)], std::to_string(play_map.tile[x][y]));
    EXPECT_EQ(t[slot_at(3, 2)], "-16.000000");
    EXPECT_EQ(t[slot_at(1, 3)], "-8.000000");
    EXPECT_EQ(t[slot_at(7, 2)], "-4.500000");
    EXPECT_EQ(t[slot_at(7, 3)], "0.250000");
    EXPECT_EQ(t[slot_at(0, 2)], "0.000000");
    EXPECT_EQ(t[slot_at(2, 5)], "down");
    EXPECT_EQ(t[slot_at(13, 4)], "61");
    EXPECT_EQ(t[kind_at(1, 0)], "1.500000");
    EXPECT_EQ(t[kind_at(0, 0)], "0.500000");
    EXPECT_EQ(t[kind_at(9, 1)], "9");
    std::vector<std::string> block5(t.begin() + player_at(0), t.end());
    EXPECT_EQ(block5, (std::vector<std::string>{"61", "4", "9", "14", "0", "-12", "37", "up", "left", "3"}));
    EXPECT_FALSE(std::ifstream(save_path + ".tmp").good()) << "no temporary file stays behind";
}

// A known game written out: the save line and the dump's game lines are the
// committed files, byte for byte, and reading the committed save gives that
// game back.
TEST_F(Save, KnownGameWritesTheCommittedFiles) {
    const std::string golden = std::string(ORCHARDIA_SOURCE_DIR) + "/tests/support/golden/";
    mid_level_state(1);
    quit_dialog_open = true;
    EXPECT_EQ(save_text(), read_file(golden + "mid_level.tll"));
    const std::string dump_path = media_dir + "state.dump";
    write_dump(dump_path.c_str());
    std::string dump = read_file(dump_path);
    size_t from = dump.find("level_index=");
    size_t to = dump.find('\n', dump.find("tile.17.17="));
    ASSERT_NE(to, std::string::npos) << dump;
    std::string unlocked = dump.substr(dump.find("unlocked_levels="));
    dump = unlocked.substr(0, unlocked.find('\n') + 1) + dump.substr(from, to + 1 - from);
    EXPECT_EQ(dump, read_file(golden + "mid_level.dump"));

    StateSnapshot known = state_snapshot();
    mid_level_state(2);
    write_file(save_path, read_file(golden + "mid_level.tll"));
    ASSERT_TRUE(load_game()) << err();
    expect_same_state(state_snapshot(), known, "the committed save");
}

TEST_F(Save, MidLevelSaveReadsBackFieldByField) {
    for (int seed : {0, 1, 2}) {
        mid_level_state(seed);
        save_game();
        StateSnapshot saved = state_snapshot();
        // Another game in memory: another level, other figures and tables.
        level_index = 3;
        score = 999;
        lives = 1;
        unlocked_levels = 0;
        for (int x = 0; x < 18; ++x)
            for (int y = 0; y < 18; ++y) play_map.tile[x][y] = 0;
        for (Opponent &o : opponents) o = {1, 1, 0, 0, "none", 0};
        for (int k = 0; k < 10; ++k) kind_speed[k] = 0.0f, kind_chase[k] = 0;
        player = {0, 4, 2, 2, 0, 0, 0, "none", "none"};
        ASSERT_TRUE(save_exists());
        ASSERT_TRUE(load_game()) << err();
        expect_same_state(state_snapshot(), saved, "seed " + std::to_string(seed));
    }
}

TEST_F(Save, LayoutOfTheFileDoesNotMatter) {
    mid_level_state(1);
    std::vector<std::string> t = words(save_text());
    StateSnapshot saved = state_snapshot();
    std::string spread;
    for (size_t i = 0; i < t.size(); ++i) spread += t[i] + (i % 7 == 0 ? "\r\n\t " : "   ");
    write_file(save_path, spread + "\n");
    score = 0;
    ASSERT_TRUE(load_game()) << err();
    expect_same_state(state_snapshot(), saved, "spread over lines");
}

TEST_F(Save, FilesOfTheWrongShapeAreRejected) {
    mid_level_state(0);
    const std::vector<std::string> good = words(save_text());
    struct Case {
        const char *what;
        int at;              // token to replace (449: to add), or -1 to drop tokens from the end
        const char *value;   // replacement text
        const char *message; // a word of the reason
    } cases[] = {
        {"empty file", -449, "", "ends"},
        {"last value missing", -1, "", "ends"},
        {"map cut short", -200, "", "ends"},
        {"word in block 1", 4, "ten", "whole number"},
        {"number with a tail", 9, "12abc", "whole number"},
        {"fraction where a whole number belongs", tile_at(3, 3), "1.5", "whole number"},
        {"number too large", 9, "99999999999", "whole number"},
        {"offset not a number", slot_at(2, 2), "left", "not a number"},
        {"offset not finite", slot_at(2, 3), "nan", "not a number"},
        {"speed with a tail", kind_at(4, 0), "1.5x", "not a number"},
        {"opponent heading not a direction", slot_at(4, 5), "sideways", "direction"},
        {"player heading not a direction", player_at(7), "UP", "direction"},
        {"direction where a number belongs", player_at(6), "left", "whole number"},
        {"number where a direction belongs", player_at(8), "3", "direction"},
        {"level_index 60", 0, "60", "level_index"},
        {"level_index -1", 0, "-1", "level_index"},
        {"unlocked_levels 6", player_at(9), "6", "unlocked_levels"},
        {"unlocked_levels -1", player_at(9), "-1", "unlocked_levels"},
        {"anim_div 0", player_at(1), "0", "anim_div"},
        {"anim_div negative", player_at(1), "-4", "anim_div"},
        {"player column 0", player_at(2), "0", "tile_x"},
        {"player row 16", player_at(3), "16", "tile_y"},
        {"opponent column 0 in a filled slot", slot_at(1, 0), "0", "tile_x"},
        {"opponent row 16 in a filled slot", slot_at(4, 1), "16", "tile_y"},
        {"a number after the last value", 449, "0", "goes on after its 449 values: \"0\""},
        {"a word after the last value", 449, "junk", "goes on after"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> t = good;
        if (c.at < 0)
            t.resize(t.size() + c.at);
        else if (c.at == static_cast<int>(t.size()))
            t.push_back(c.value);
        else
            t[c.at] = c.value;
        write_file(save_path, join(t));
        // The game in memory is another one; it must stay as it is.
        mid_level_state(2);
        StateSnapshot before = state_snapshot();
        err();
        captured_err.clear();
        EXPECT_FALSE(load_game()) << c.what;
        std::string message = err();
        EXPECT_NE(message.find(save_path), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        expect_same_state(state_snapshot(), before, c.what);
    }
}

// A figure that stands on an edge tile heading outwards would walk onto the
// border and past the map; such a file is rejected. Headings along or away
// from the edge, and those of empty slots, load.
TEST_F(Save, FigureHeadingOffTheBoard) {
    mid_level_state(0);  // slot 0 at 1,14 and slot 2 at 7,12 are filled; slot 6 is empty
    const std::vector<std::string> good = words(save_text());
    struct Case {
        const char *what;
        std::vector<std::pair<int, const char *>> edits;
        bool loads;
    } cases[] = {
        {"player in column 15 heading right", {{player_at(2), "15"}, {player_at(7), "right"}}, false},
        {"player in column 1 heading left", {{player_at(2), "1"}, {player_at(7), "left"}}, false},
        {"player in row 1 heading up", {{player_at(3), "1"}, {player_at(7), "up"}}, false},
        {"player in row 15 heading down", {{player_at(3), "15"}, {player_at(7), "down"}}, false},
        {"opponent in column 1 heading left", {{slot_at(0, 5), "left"}}, false},
        {"opponent in row 15 heading down", {{slot_at(2, 1), "15"}, {slot_at(2, 5), "down"}}, false},
        {"player in column 15 heading left", {{player_at(2), "15"}, {player_at(7), "left"}}, true},
        {"player in a corner standing", {{player_at(2), "1"}, {player_at(3), "1"}, {player_at(7), "none"}}, true},
        {"player in row 1 heading along it", {{player_at(3), "1"}, {player_at(7), "right"}}, true},
        {"player facing off the board while standing", {{player_at(2), "15"}, {player_at(7), "none"},
                                                        {player_at(8), "right"}}, true},
        {"opponent in column 1 heading right", {{slot_at(0, 5), "right"}}, true},
        {"empty slot in column 1 heading left", {{slot_at(6, 0), "1"}, {slot_at(6, 5), "left"}}, true},
    };
    for (const Case &c : cases) {
        std::vector<std::string> t = good;
        // The player stands on its tile, so that any heading is one play gives.
        t[player_at(4)] = t[player_at(5)] = "0";
        for (const auto &e : c.edits) t[e.first] = e.second;
        write_file(save_path, join(t));
        mid_level_state(2);
        StateSnapshot before = state_snapshot();
        err();
        captured_err.clear();
        EXPECT_EQ(load_game(), c.loads) << c.what;
        std::string message = err();
        if (c.loads) {
            EXPECT_EQ(save_text(), join(t)) << c.what;
        } else {
            EXPECT_NE(message.find(save_path), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find("leads off the board"), std::string::npos) << c.what << ": " << message;
            expect_same_state(state_snapshot(), before, c.what);
        }
    }
}

TEST_F(Save, UnusualValuesLoadAsWritten) {
    mid_level_state(0);
    std::vector<std::string> t = words(save_text());
    struct Case {
        int at;
        const char *value;
    } cases[] = {
        {9, "-2147483648"},           {10, "0"},  {tile_at(0, 0), "-77"}, {tile_at(17, 17), "4000"},
        {slot_at(2, 3), "31.000000"}, {slot_at(6, 0), "-40"}, {slot_at(6, 1), "99"}, {player_at(5), "-28"},
        {player_at(1), "1"},          {player_at(0), "15"}, {kind_at(2, 0), "2"}, {player_at(9), "0"}, {0, "59"},
    };
    for (const Case &c : cases) t[c.at] = c.value;
    write_file(save_path, join(t));
    ASSERT_TRUE(load_game()) << err();
    EXPECT_EQ(score, -2147483647 - 1);
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(play_map.tile[0][0], -77);
    EXPECT_EQ(play_map.tile[17][17], 4000);
    EXPECT_EQ(opponents[2].offset_y, 31.0f) << "the last place before the next tile";
    EXPECT_EQ(opponents[6].tile_x, -40) << "an empty slot's coordinates are never used";
    EXPECT_EQ(opponents[6].tile_y, 99);
    EXPECT_EQ(player.offset_y, -28);
    EXPECT_EQ(player.anim_div, 1);
    EXPECT_EQ(player.anim_frame, 15);
    EXPECT_EQ(kind_speed[2], 2.0f);
    EXPECT_EQ(unlocked_levels, 0);
    EXPECT_EQ(level_index, 59);
}

// Values no play gives, each refused like any damage: named with its number
// in the file, kept aside, the game in memory unchanged. In the fixture's
// save (seed 0) the player heads up from 9,14 at -12 (both tiles open); slot
// 1 (kind 3, speed 0.5) stands on 4,13 and heads up at -8, slot 3 (kind 7)
// left at -16, slot 4 (kind 10, speed 1.5) right at 20; slot 6 is empty.
TEST_F(Save, ValuesPlayCannotGiveAreRefusedByTheirNumber) {
    mid_level_state(0);
    const std::vector<std::string> good = words(save_text());
    struct Case {
        const char *what;
        std::vector<std::pair<int, const char *>> edits;
        std::string message;
    } cases[] = {
        {"player standing in a wall", {{tile_at(9, 14), "5"}},
         "the player's tile 9,14 is a wall: a map tile (value 188 of 449) is 5"},
        {"player heading into a wall", {{tile_at(9, 13), "16"}},
         "the tile the player heads for \"up\", 9,13 is a wall: a map tile (value 187 of 449) is 16"},
        {"opponent standing in a wall", {{tile_at(4, 13), "1"}},
         "opponent 1's tile 4,13 is a wall: a map tile (value 97 of 449) is 1"},
        {"player off its step grid", {{player_at(5), "-2"}},
         "the player's offset_y (value 445 of 449) is -2, not a multiple of 4 between -28 and 28"},
        {"player a whole tile off", {{player_at(5), "-32"}}, "the player's offset_y (value 445 of 449) is -32"},
        {"player offset the largest int", {{player_at(5), "2147483647"}},
         "the player's offset_y (value 445 of 449) is 2147483647"},
        {"player offset the smallest int", {{player_at(4), "-2147483648"}},
         "the player's offset_x (value 444 of 449) is -2147483648"},
        {"player offset against its heading", {{player_at(5), "12"}},
         "the player's offset_y (value 445 of 449) is 12, not along its heading \"up\""},
        {"player offset across its heading", {{player_at(4), "8"}},
         "the player's offset_x (value 444 of 449) is 8, not along its heading \"up\""},
        {"player offset while standing", {{player_at(7), "none"}},
         "the player's offset_y (value 445 of 449) is -12, not along its heading \"none\""},
        {"anim_div the largest int", {{player_at(1), "2147483647"}},
         "the player's anim_div (value 441 of 449) is 2147483647, outside 1-16"},
        {"anim_frame past its pictures", {{player_at(0), "64"}},
         "the player's anim_frame (value 440 of 449) is 64, outside 0-63"},
        {"blink negative", {{player_at(6), "-1"}}, "the player's blink (value 446 of 449) is -1, outside 0-100"},
        {"opponent offset 2e38", {{slot_at(4, 2), "200000000000000000000000000000000000000.000000"}},
         "opponent 4's offset_x (value 362 of 449) is 2e+38"},
        {"opponent off its step grid", {{slot_at(1, 3), "-8.500000"}},
         "opponent 1's offset_y (value 345 of 449) is -8.5, not a place its steps of 1 reach within its tile"},
        {"opponent a whole tile off", {{slot_at(3, 2), "-32.000000"}},
         "opponent 3's offset_x (value 356 of 449) is -32"},
        {"opponent offset across its heading", {{slot_at(3, 3), "4.000000"}},
         "opponent 3's offset_y (value 357 of 449) is 4, not along its heading \"left\""},
        {"opponent anim_frame the largest int", {{slot_at(2, 4), "2147483647"}},
         "opponent 2's anim_frame (value 352 of 449) is 2147483647, outside 0-63"},
        {"speed zero", {{kind_at(0, 0), "0.000000"}}, "kind_speed (value 420 of 449) is 0"},
        {"speed negative", {{kind_at(3, 0), "-1.000000"}}, "kind_speed (value 426 of 449) is -1"},
        {"speed beyond a tile a frame", {{kind_at(9, 0), "16.500000"}}, "kind_speed (value 438 of 449) is 16.5"},
        {"lives the largest int", {{10, "2147483647"}}, "lives (value 11 of 449) is 2147483647, outside 0-1000000"},
        {"lives negative", {{10, "-1"}}, "lives (value 11 of 449) is -1"},
        {"frames the largest int", {{7, "2147483647"}}, "level_frames (value 8 of 449) is 2147483647"},
        {"steps the largest int", {{6, "2147483647"}}, "level_steps (value 7 of 449) is 2147483647"},
        {"phase_count the largest int", {{4, "2147483647"}}, "phase_count (value 5 of 449) is 2147483647"},
        {"exit countdown past its start", {{5, "251"}}, "exit_countdown (value 6 of 449) is 251, outside 0-250"},
        {"more fruits than tiles", {{8, "226"}}, "fruits_left (value 9 of 449) is 226, outside 0-225"},
        {"fruit chain the largest int", {{3, "2147483647"}}, "fruit_chain (value 4 of 449) is 2147483647"},
        {"last fruit not a fruit", {{2, "99"}}, "last_fruit (value 3 of 449) is 99, not 0 or a fruit 100-115"},
        {"a bonus counter past two", {{1, "3"}}, "rounds_since_bonus (value 2 of 449) is 3, outside 0-2"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> t = good;
        for (const auto &e : c.edits) t[e.first] = e.second;
        write_file(save_path, join(t));
        mid_level_state(2);
        StateSnapshot before = state_snapshot();
        err();
        captured_err.clear();
        EXPECT_FALSE(load_game()) << c.what;
        const std::string message = err();
        EXPECT_NE(message.find("Ignoring the saved game " + save_path + ": " + c.message), std::string::npos)
            << c.what << ": " << message;
        EXPECT_NE(message.find("; kept as " + save_path + ".bad\n"), std::string::npos) << c.what << ": " << message;
        EXPECT_EQ(read_file(save_path + ".bad"), join(t)) << c.what;
        EXPECT_FALSE(save_exists()) << c.what << ": the refused save is no longer offered";
        expect_same_state(state_snapshot(), before, c.what);
        std::remove((save_path + ".bad").c_str());
    }
}

// Refused saves kept aside never go one over another.
TEST_F(Save, RefusedSavesAreKeptAsideEachOfThem) {
    for (int n = 0; n < 3; ++n) write_file(save_path + (n ? ".bad." + std::to_string(n) : ".bad"), "earlier");
    write_file(save_path, "damaged");
    EXPECT_FALSE(load_game());
    EXPECT_NE(err().find("kept as " + save_path + ".bad.3\n"), std::string::npos);
    EXPECT_EQ(read_file(save_path + ".bad.3"), "damaged");
    EXPECT_EQ(read_file(save_path + ".bad"), "earlier");
}

// A build whose config.tll says scale 3 writes the figures' positions in
// pixels of scale 2: the ordinary build reads every figure where it was, and
// the file at scale 2 is the one the game has always written.
TEST_F(Save, ASaveOfAnotherDefaultScaleLandsEveryFigureWhereItWas) {
    mid_level_state(0);
    config_scale = 2;
    const std::string at_two = save_text();
    // The same game at scale 3: every position half as large again.
    config_scale = scale = 3;
    player.offset_y = -18;
    for (Opponent &o : opponents) o.offset_x *= 1.5f, o.offset_y *= 1.5f;
    EXPECT_EQ(opponents[4].offset_x, 30.0f);
    const std::string at_three = save_text();
    EXPECT_EQ(at_three, at_two) << "the unit is scale 2's";
    write_file(save_path, at_three);
    config_scale = scale = 2;  // the ordinary build
    mid_level_state(1);
    ASSERT_TRUE(load_game()) << err();
    EXPECT_EQ(player.offset_y, -12);
    EXPECT_EQ(opponents[1].offset_y, -8.0f);
    EXPECT_EQ(opponents[3].offset_x, -16.0f);
    EXPECT_EQ(opponents[4].offset_x, 20.0f);
    config_scale = scale = 3;  // and back in the other build
    mid_level_state(1);
    ASSERT_TRUE(load_game()) << err();
    EXPECT_EQ(player.offset_y, -18);
    EXPECT_EQ(opponents[4].offset_x, 30.0f);
    config_scale = 0;
    scale = 2;
}

// A save cut short at any byte, as by a full disk or a crash, leaves the
// previous save whole; only a complete write replaces it.
TEST_F(Save, InterruptedSaveKeepsTheOldOne) {
    mid_level_state(1);
    save_game();
    const std::string old_text = read_file(save_path);
    StateSnapshot old_state = state_snapshot();
    mid_level_state(2);
    const std::string new_text = save_text();
    StateSnapshot new_state = state_snapshot();
    ASSERT_NE(old_text, new_text);

    for (size_t limit = 0; limit <= new_text.size(); ++limit) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The file size limit makes every write past it fail.
            signal(SIGXFSZ, SIG_IGN);
            rlimit r = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            setrlimit(RLIMIT_FSIZE, &r);
            save_game();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        bool complete = limit == new_text.size();
        ASSERT_EQ(read_file(save_path), complete ? new_text : old_text) << "cut at byte " << limit;
        ASSERT_EQ(files_beside(save_path), 0) << "cut at byte " << limit;
        if (limit % 97 == 0 || complete) {
            mid_level_state(0);
            ASSERT_TRUE(load_game()) << "cut at byte " << limit;
            expect_same_state(state_snapshot(), complete ? new_state : old_state, "cut at byte " + std::to_string(limit));
            mid_level_state(2);  // the game that the next attempt saves
        }
    }
}

// Every kind of damage and every proper prefix of a save is refused whole,
// naming the file: the game in memory and the file stay as they were.
TEST_F(Save, DamagedOrCutFilesAreRefusedByNameAndChangeNothing) {
    mid_level_state(0);
    const std::string good = save_text();
    std::vector<DamagedFile> cases = damage(good, 0, good.find("none"));
    // A prefix ending inside the last value would still be a number; the last
    // value (unlocked_levels) is one digit, so every cut drops it.
    for (const DamagedFile &c : cuts(good, good.size() - 1)) cases.push_back(c);
    mid_level_state(1);
    const StateSnapshot before = state_snapshot();
    const std::string before_text = save_text();
    for (const DamagedFile &c : cases) {
        std::remove(save_path.c_str());
        if (c.present) write_file(save_path, c.bytes);
        if (!c.present) {
            EXPECT_FALSE(save_exists());
        }
        err();
        captured_err.clear();
        EXPECT_FALSE(load_game()) << c.what;
        std::string message = err();
        EXPECT_NE(message.find(save_path), std::string::npos) << c.what << ": " << message;
        expect_same_state(state_snapshot(), before, c.what);
        EXPECT_EQ(save_text(), before_text) << c.what;
        if (c.present && c.bytes.size() <= 64 * 1024) {
            // A damaged save read is kept aside, whole; one too large to read stays.
            EXPECT_EQ(read_file(save_path + ".bad"), c.bytes) << c.what;
            EXPECT_EQ(folder_names(media_dir), std::vector<std::string>{"cont.tll.bad"}) << c.what;
            std::remove((save_path + ".bad").c_str());
        } else if (c.present) {
            EXPECT_EQ(read_file(save_path), c.bytes) << c.what;
        }
        if (::testing::Test::HasFailure()) break;
    }
}

// A save into a folder that cannot be written is reported naming the file,
// the game goes on as it was, and the save on disk stays whole.
TEST_F(Save, ASaveThatCannotBeWrittenKeepsTheOldOneAndSaysSo) {
    mid_level_state(1);
    save_game();
    const std::string old_text = read_file(save_path);
    const std::string kept = media_dir;
    media_dir = kept + "no-such-folder/";
    mid_level_state(0);
    err();
    captured_err.clear();
    save_game();
    media_dir = kept;
    const std::string message = err();
    EXPECT_NE(message.find("Couldn't save the game"), std::string::npos) << message;
    EXPECT_NE(message.find(kept + "no-such-folder/cont.tll"), std::string::npos) << message;
    EXPECT_EQ(score, -45);
    EXPECT_EQ(read_file(save_path), old_text);
}

// What a crash leaves on disk between the steps of a save (make a new file
// beside cont.tll, write it, sync it, close it, rename it over the save):
// before the rename the old save is whole and is what loads, after it the new
// one; a new file left behind is never read and does not stop the next save.
TEST_F(Save, EveryStepOfACrashedSaveLeavesTheOldOrTheNewSaveLoadable) {
    mid_level_state(1);
    save_game();
    const std::string old_text = read_file(save_path);
    const StateSnapshot old_state = state_snapshot();
    mid_level_state(2);
    const std::string new_text = save_text();
    const StateSnapshot new_state = state_snapshot();
    ASSERT_NE(old_text, new_text);

    struct Case {
        std::string what;
        std::string left;  // content of the new file left behind, or "-" for none
        bool renamed;      // the crash came after the rename
    };
    std::vector<Case> cases = {{"crash after making the new file", "", false},
                               {"crash after writing, before the sync", new_text.substr(0, new_text.size() / 2), false},
                               {"crash after the close, before the rename", new_text, false},
                               {"crash after the rename, before the folder sync", "-", true}};
    for (size_t n = 1; n < new_text.size(); n += 53)
        cases.push_back({"crash with " + std::to_string(n) + " bytes written", new_text.substr(0, n), false});

    const std::string left_path = save_path + ".q7Rx2b";
    for (const Case &c : cases) {
        write_file(save_path, c.renamed ? new_text : old_text);
        std::remove(left_path.c_str());
        if (c.left != "-") write_file(left_path, c.left);

        mid_level_state(0);
        ASSERT_TRUE(load_game()) << c.what << ": " << err();
        expect_same_state(state_snapshot(), c.renamed ? new_state : old_state, c.what);

        mid_level_state(0);
        save_game();
        EXPECT_EQ(read_file(save_path), save_text()) << c.what;
        if (c.left != "-") {
            EXPECT_EQ(read_file(left_path), c.left) << c.what;
        }
    }
}

TEST_F(Save, QuitRequestSavesOnlyALevelInPlay) {
    struct Case {
        State state;
        const char *phase;
        bool saves;
    } cases[] = {
        {State::play, "", true},
        {State::play, "fade_in_enemy", true},
        {State::play, "przejscie obrazek", true},
        {State::play, "przejscie level stat3", false},
        {State::intro, "intro", false},
        {State::gameover, "", false},
        {State::credits, "licz_1", false},
    };
    for (const Case &c : cases) {
        std::remove(save_path.c_str());
        mid_level_state(0);
        set_state(c.state, Drops::nothing);
        substate = c.phase;
        save_on_quit();
        EXPECT_EQ(save_exists(), c.saves) << StateName << " / " << c.phase;
        if (c.saves) {
            EXPECT_EQ(read_file(save_path), save_text());
        }
    }
}

// A game left in any state by a test, reset, is the game the program holds
// when it starts: every value the save holds and every global of the game
// as the dump of a fresh run shows it.
TEST(GameReset, AnyGameResetIsTheGameAProgramStartsWith) {
    TempGame fresh;
    const std::string path = fresh.path("start.dump");
    ASSERT_EQ(fresh.run({"--fast", "--script", fresh.script("wait 3\ndump " + path + "\nquit\n")}).exit_code, 0);
    const Dump start = read_dump(path);
    int junk = 7;
    for (const std::vector<StateValue> *list : {&saved_values(), &game_globals()}) {
        for (const StateValue &v : *list) {
            switch (v.kind) {
                case ValueKind::integer: *static_cast<int *>(v.at) = ++junk; break;
                case ValueKind::fraction: *static_cast<float *>(v.at) = static_cast<float>(++junk) / 2; break;
                case ValueKind::word: *static_cast<std::string *>(v.at) = "left"; break;
                case ValueKind::flag: *static_cast<bool *>(v.at) = true; break;
            }
        }
    }
    set_state(State::play, Drops::nothing);
    substate = "fade_in_ja";
    reset_game();
    for (const std::vector<StateValue> *list : {&saved_values(), &game_globals()}) {
        for (const StateValue &v : *list) {
            ASSERT_EQ(start.count(v.name), 1u) << v.name << " is not in the dump";
            EXPECT_EQ(value_text(v), start.at(v.name)) << v.name;
        }
    }
    EXPECT_EQ(StateName, "");
    EXPECT_EQ(substate, "");
}

}  // namespace
