// The real executable driven headless by scripts around the levels: the menus
// into play, the quit dialog, the continue save across a restart, game over,
// unlocking start levels and the final screen.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/save.h"
#include "tests/support/files.h"
#include "tests/support/game_runner.h"
#include "tests/support/level_files.h"
#include "tests/support/script_text.h"

namespace {

// From the live main menu: "New game", a skill (cursor moves from "medium"),
// and the start level reached with `downs` presses of the down key.
std::string new_game(int skill_moves_up, int downs) {
    // Three Enter presses (key 13) confirm the three menus in turn, with the arrow presses in
    // between. For example new_game(0, 5) keeps the skill under the cursor, moves five start
    // levels down and confirms. The game is entered at the end, with no wait added, so a following
    // dump shows its very first state.
    std::string t = press_key(13);
    for (int i = 0; i < skill_moves_up; ++i) t += press_key(38);
    t += press_key(13);
    for (int i = 0; i < downs; ++i) t += press_key(40);
    return t + press_key(13);
}

// Save and dump are compared as text, word by word, so both must print a number in the same form,
// such as 0.500000. An ASSERT in here leaves only this helper: the calling test carries on after a
// failure.
void expect_save_matches(const std::string &save, const Dump &d, const std::string &what) {
    std::vector<std::string> t = words(save);
    // The dump names the saved values as the save lists them.
    const std::vector<StateValue> &values = saved_values();
    // The length is checked first because the loop below indexes t by the position in
    // saved_values().
    ASSERT_EQ(t.size(), values.size()) << what;
    for (size_t i = 0; i < values.size(); ++i) {
        // find tells a name the dump lacks apart from one whose value is empty.
        auto it = d.find(values[i].name);
        ASSERT_NE(it, d.end()) << values[i].name;
        EXPECT_EQ(t[i], it->second) << what << ": " << values[i].name;
    }
}

// A script that dumps every `step` polls, `count` times, into numbered files.
std::string periodic_dumps(const TempGame &game, const std::string &prefix, int step, int count) {
    // The wait comes before each dump, so file 0 is written after `step` polls and the last one
    // after step * count: 60 dumps of 100 polls cover 6000.
    std::string t;
    for (int i = 0; i < count; ++i) t += "wait " + std::to_string(step) + "\ndump " + game.path(prefix + std::to_string(i)) + "\n";
    return t;
}

// Call this after the run has ended and with the count given to periodic_dumps, so that element i
// holds file prefix + i.
std::vector<Dump> read_dumps(const TempGame &game, const std::string &prefix, int count) {
    std::vector<Dump> out;
    for (int i = 0; i < count; ++i) out.push_back(read_dump(game.path(prefix + std::to_string(i))));
    return out;
}

TEST(GameE2E, MenusIntoPlay) {
    TempGame game;
    // One dump is taken at each stage, right after the key that leads there. The last one stands
    // directly before quit, so it describes the state in which the window is closed. It comes 7
    // polls after "play", which keeps the two moments apart.
    const std::string script =
        game.script(script_to_menu() + "dump " + game.path("menu") + "\n" + press_key(13) + "dump " +
                    game.path("skill") + "\n" + press_key(38) + press_key(13) + "dump " + game.path("start") + "\n" +
                    press_key(40) + press_key(13) + "dump " + game.path("entered") + "\nwait 120\ndump " +
                    game.path("play") + "\nwait 7\ndump " + game.path("closing") + "\nquit\n");
    TempGame::Result r = game.run({"--fast", "--seed", "11", "--script", script});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Dump menu = read_dump(game.path("menu"));
    EXPECT_EQ(menu["StateName"], "intro");
    EXPECT_EQ(menu["substate"], "intro");
    EXPECT_EQ(menu["menu_cursor"], "0");
    EXPECT_EQ(menu["save_exists"], "0");
    EXPECT_EQ(menu["unlocked_levels"], "0");
    Dump skill = read_dump(game.path("skill"));
    EXPECT_EQ(skill["StateName"], "poziom_trudnosci");
    // The cursor starts on entry 1, "medium". The script's single press of up takes it to entry 0,
    // "easy", and the speeds checked below come from that choice.
    EXPECT_EQ(skill["menu_cursor"], "1");
    Dump start = read_dump(game.path("start"));
    EXPECT_EQ(start["StateName"], "wybierz_level");
    EXPECT_EQ(start["menu_cursor"], "0");
    // "easy": kinds 1-8 at 0.5, 9 and 10 at 1.0.
    EXPECT_EQ(start["kind_speed.0"], "0.500000");
    // The dump counts kinds from 0: index 8 is kind 9, the first one with speed 1.0, while index 0
    // is kind 1 with 0.5.
    EXPECT_EQ(start["kind_speed.8"], "1.000000");
    EXPECT_EQ(start["kind_chase.3"], "4");
    Dump entered = read_dump(game.path("entered"));
    EXPECT_EQ(entered["StateName"], "gra");
    EXPECT_EQ(entered["level_index"], "0") << "only level 1 is unlocked; down does nothing";
    EXPECT_EQ(entered["lives"], "9");
    EXPECT_EQ(entered["score"], "0");
    Dump play = read_dump(game.path("play"));
    EXPECT_EQ(play["StateName"], "gra");
    // An empty substate means that the entry picture is over and the level itself runs, which the
    // frame count on the next line confirms.
    EXPECT_EQ(play["substate"], "");
    EXPECT_NE(play["level_frames"], "0");
    // No save exists yet in the middle of play, so the cont.tll compared below can only come from
    // closing the window.
    EXPECT_EQ(play["save_exists"], "0");
    // Closing the window during play keeps the level as the quit dialog's "Yes" does.
    expect_save_matches(read_file(game.media("cont.tll")), read_dump(game.path("closing")), "closed window");
}

// The quit dialog's "No" resumes play; its "Yes" saves and returns to the
// menu; after a restart "Continue" resumes the saved level.
TEST(GameE2E, QuitDialogAndContinueAcrossARestart) {
    TempGame game;
    // Key 112 opens the quit dialog. It is held for one poll and released, and three more polls
    // pass before the script goes on.
    const std::string open = "key down 112\nwait 1\nkey up 112\nwait 3\n";
    // The dialog is opened twice. The first time the right key (39) moves to "No" before Enter;
    // the second time Enter is pressed at once, on "Yes", where the cursor starts. The paired
    // dumps, 30 polls apart, show whether the level moved in between.
    const std::string script = game.script(
        script_to_menu() + new_game(0, 0) + "wait 130\n" + open + "dump " + game.path("open") + "\nwait 30\ndump " +
        game.path("open_later") + "\n" + press_key(39) + "dump " + game.path("on_no") + "\n" + press_key(13) + "dump " +
        game.path("resumed") + "\nwait 30\ndump " + game.path("resumed_later") + "\n" + open + "wait 5\ndump " +
        game.path("before_yes") + "\n" + press_key(13) + "dump " + game.path("after_yes") + "\nwait 40\ndump " +
        game.path("menu_again") + "\nquit\n");
    TempGame::Result r = game.run({"--fast", "--seed", "21", "--script", script});
    ASSERT_EQ(r.exit_code, 0) << r.err;

    Dump open_d = read_dump(game.path("open")), later = read_dump(game.path("open_later"));
    EXPECT_EQ(open_d["StateName"], "gra");
    EXPECT_EQ(open_d["substate"], "");
    EXPECT_EQ(open_d["quit_dialog_open"], "1");
    EXPECT_EQ(open_d["menu_cursor"], "0");
    EXPECT_EQ(later["quit_dialog_open"], "1");
    EXPECT_EQ(later["level_frames"], open_d["level_frames"]) << "the level time stands still";
    EXPECT_EQ(later["opponent.0.offset_x"], open_d["opponent.0.offset_x"]);
    EXPECT_EQ(later["opponent.0.offset_y"], open_d["opponent.0.offset_y"]);
    EXPECT_EQ(read_dump(game.path("on_no"))["menu_cursor"], "1");
    Dump resumed = read_dump(game.path("resumed")), resumed_later = read_dump(game.path("resumed_later"));
    EXPECT_EQ(resumed["quit_dialog_open"], "0");
    EXPECT_EQ(resumed["menu_cursor"], "11");
    EXPECT_EQ(resumed["StateName"], "gra");
    // The counts are compared as numbers, since as text "99" would be greater than "130".
    EXPECT_GT(std::stoi(resumed_later["level_frames"]), std::stoi(resumed["level_frames"]));
    EXPECT_EQ(resumed["save_exists"], "0") << "No writes nothing";

    Dump before_yes = read_dump(game.path("before_yes")), after_yes = read_dump(game.path("after_yes"));
    EXPECT_EQ(before_yes["quit_dialog_open"], "1");
    EXPECT_EQ(after_yes["StateName"], "intro");
    EXPECT_EQ(after_yes["quit_dialog_open"], "0");
    EXPECT_EQ(after_yes["save_exists"], "1");
    EXPECT_EQ(read_dump(game.path("menu_again"))["substate"], "intro");
    // The dump taken before "Yes" can stand for the saved state because the level is frozen while
    // the dialog is open. The bytes are kept for the second run, which is checked against the same
    // text.
    const std::string saved = read_file(game.media("cont.tll"));
    expect_save_matches(saved, before_yes, "the save holds the frozen level");

    // Restart: the menu knows the save; Continue resumes the level as it was.
    const std::string again =
        game.script(script_to_menu() + "dump " + game.path("restart_menu") + "\n" + press_key(40) + press_key(13) +
                    "dump " + game.path("continued") + "\nwait 150\ndump " + game.path("continued_play") + "\nquit\n");
    // The second run uses the same TempGame, so it finds the cont.tll of the first. Its seed is
    // different, so state equal to the save has to come from the file and not from a repeated
    // random sequence.
    TempGame::Result r2 = game.run({"--fast", "--seed", "22", "--script", again});
    ASSERT_EQ(r2.exit_code, 0) << r2.err;
    Dump restart_menu = read_dump(game.path("restart_menu"));
    EXPECT_EQ(restart_menu["save_exists"], "1");
    EXPECT_EQ(restart_menu["StateName"], "intro");
    Dump continued = read_dump(game.path("continued"));
    EXPECT_EQ(continued["StateName"], "gra");
    // This dump falls into the picture shown before play, when nothing has moved yet, so the saved
    // values can be compared exactly. After 150 more polls the substate is empty and the level
    // runs.
    EXPECT_EQ(continued["substate"], "przejscie obrazek");
    expect_save_matches(saved, continued, "continued game");
    Dump continued_play = read_dump(game.path("continued_play"));
    EXPECT_EQ(continued_play["StateName"], "gra");
    EXPECT_EQ(continued_play["substate"], "");
    EXPECT_EQ(continued_play["score"], before_yes["score"]);
}

// A corridor where one opponent walks into the standing player again and
// again: nine lives are lost, the tenth touch ends the game.
TEST(GameE2E, GameOverAndBackToTheMenu) {
    TempGame game;
    game.write_media("data.lvl", level_file(walled({"P..fO#########E"}), 10));
    const int dumps = 60;
    const std::string script = game.script(script_to_menu() + new_game(0, 0) + periodic_dumps(game, "d", 100, dumps) +
                                           press_key(13) + "wait 30\ndump " + game.path("after") + "\nquit\n");
    TempGame::Result r = game.run({"--fast", "--seed", "5", "--script", script}, 120);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<Dump> d = read_dumps(game, "d", dumps);
    int over = -1;
    for (int i = 0; i < dumps && over < 0; ++i)
        if (d[i]["StateName"] == "gameover") over = i;
    ASSERT_GE(over, 1) << "the game ends within the run";
    int last_lives = 10;
    for (int i = 0; i < over; ++i) {
        EXPECT_EQ(d[i]["StateName"], "gra") << i;
        int l = std::stoi(d[i]["lives"]);
        EXPECT_LE(l, last_lives) << i;
        last_lives = l;
    }
    EXPECT_EQ(d[over]["lives"], "0");
    for (int i = over; i < dumps; ++i) EXPECT_EQ(d[i]["StateName"], "gameover") << "waits for a key " << i;
    // No points: no name to enter and no table, the menu at once.
    Dump after = read_dump(game.path("after"));
    EXPECT_EQ(after["StateName"], "intro");
    EXPECT_EQ(after["substate"], "intro") << "the menu waits for its first choice";
    EXPECT_EQ(after["menu_cursor"], "0");
    EXPECT_EQ(after["save_exists"], "0") << "a game over writes no save";
}

// Levels whose player starts on the exit with no fruit: each is completed on
// its second frame of play. The tenth completed level unlocks start level 10
// and saves; after a restart the start-level menu offers "1" and "10".
TEST(GameE2E, UnlockingSurvivesARestart) {
    TempGame game;
    game.write_media("data.lvl", level_file(walled({"B.............."}), 0));
    const int dumps = 50;
    const std::string script =
        game.script(script_to_menu() + new_game(0, 0) + periodic_dumps(game, "d", 100, dumps) + "quit\n");
    TempGame::Result r = game.run({"--fast", "--seed", "8", "--script", script}, 120);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<Dump> d = read_dumps(game, "d", dumps);
    int unlocked_at = -1;
    for (int i = 0; i < dumps; ++i) {
        // level_index counts from 0, so 10 means that ten levels are completed and the eleventh is
        // being played. In every dump the unlocked count and the save must change together with
        // it.
        int level = std::stoi(d[i]["level_index"]);
        EXPECT_EQ(d[i]["unlocked_levels"], level >= 10 ? "1" : "0") << i;
        EXPECT_EQ(d[i]["save_exists"], level >= 10 ? "1" : "0") << i;
        if (level >= 10 && unlocked_at < 0) unlocked_at = i;
        if (i > 0) {
            EXPECT_GE(level, std::stoi(d[i - 1]["level_index"]));
        }
    }
    // The first dump has to show the locked state, so that the run is seen crossing from locked to
    // unlocked.
    ASSERT_GT(unlocked_at, 0) << "ten levels are completed within the run";
    // Nine lives, three bonus lives for levels 3, 6 and 9.
    EXPECT_EQ(d[unlocked_at]["lives"], "12");

    // This run never chooses "Continue". Two Enter presses go through "New game" and the skill to
    // the start levels; three presses of down then try to pass the end of a menu with two entries.
    const std::string again =
        game.script(script_to_menu() + "dump " + game.path("menu") + "\n" + press_key(13) + press_key(13) + "shot " +
                    game.path("start_levels.bmp") + "\n" + press_key(40) + press_key(40) + press_key(40) + "dump " +
                    game.path("start_menu") + "\n" + press_key(13) + "dump " + game.path("started") + "\nquit\n");
    TempGame::Result r2 = game.run({"--fast", "--seed", "9", "--script", again});
    ASSERT_EQ(r2.exit_code, 0) << r2.err;
    EXPECT_EQ(read_dump(game.path("menu"))["unlocked_levels"], "1") << "restored at start-up, before Continue";
    Dump start_menu = read_dump(game.path("start_menu"));
    EXPECT_EQ(start_menu["StateName"], "wybierz_level");
    EXPECT_EQ(start_menu["menu_cursor"], "1") << "the down key stops at the last unlocked level";
    Dump started = read_dump(game.path("started"));
    EXPECT_EQ(started["StateName"], "gra");
    // Entry 1 is start level 10, index 9. The lives are those of a new game, not the ones gathered
    // in the first run.
    EXPECT_EQ(started["level_index"], "9");
    EXPECT_EQ(started["lives"], "9");
}

// With every start level unlocked, a game from "50" runs through its eleven
// levels to the final screen.
TEST(GameE2E, LastLevelLeadsToTheFinalScreen) {
    TempGame game;
    game.write_media("data.lvl", level_file(walled({"B.............."}), 0));
    // A save written as the game writes it, with every start level unlocked.
    std::string save = "0 0 0 0 0 0 0 0 0 0 9 ";
    for (int i = 0; i < 324; ++i) save += "0 ";
    for (int i = 0; i < 14; ++i) save += "0 0 0.000000 0.000000 0 none ";
    for (int k = 0; k < 10; ++k) save += "0.500000 1 ";
    save += "0 4 1 1 0 0 0 none none 5";
    game.write_media("cont.tll", save);
    const int dumps = 55;
    // Five presses of down reach entry 5, "50", which is level_index 49. After the dumps three
    // Enter presses lead from the final screen to the name entry, the table and the menu, with a
    // dump after each.
    const std::string script =
        game.script(script_to_menu() + new_game(0, 5) + "dump " + game.path("started") + "\n" +
                    periodic_dumps(game, "d", 100, dumps) + press_key(13) + "wait 30\ndump " + game.path("name") +
                    "\n" + press_key(13) + "wait 30\ndump " + game.path("table") + "\n" + press_key(13) +
                    "wait 30\ndump " + game.path("after") + "\nquit\n");
    TempGame::Result r = game.run({"--fast", "--seed", "4", "--script", script}, 120);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Dump started = read_dump(game.path("started"));
    EXPECT_EQ(started["StateName"], "gra");
    EXPECT_EQ(started["level_index"], "49");
    std::vector<Dump> d = read_dumps(game, "d", dumps);
    int end = -1;
    for (int i = 0; i < dumps && end < 0; ++i)
        if (d[i]["StateName"] == "the_end") end = i;
    // Above 0, so that d[end - 1] below exists and shows the last moment of play.
    ASSERT_GT(end, 0);
    // Starting from index 49, eleven completed levels give 49 + 11 = 60.
    EXPECT_EQ(d[end]["level_index"], "60");
    EXPECT_EQ(d[end - 1]["StateName"], "gra");
    EXPECT_EQ(d[dumps - 1]["StateName"], "the_end") << "waits for a key";
    EXPECT_EQ(read_dump(game.path("name"))["StateName"], "high_score_name") << "the bonuses enter the table";
    Dump table = read_dump(game.path("table"));
    EXPECT_EQ(table["StateName"], "high_scores");
    // The new entry is row 0, the top of the table, and the next line finds the level reached in
    // that row.
    EXPECT_EQ(table["high_score_new"], "0");
    EXPECT_EQ(table["high_score.0.level"], "60");
    EXPECT_EQ(read_dump(game.path("after"))["StateName"], "intro");
}

// A damaged save is named on standard error and ignored: start-up keeps no
// unlocked start level and the hard tables, and "Continue" does nothing.
TEST(GameE2E, DamagedSaveIsIgnored) {
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"cut short", "3 0 0 0 0 0 0 0 0 0 9 1 1 1"},
        {"not numbers", std::string(900, 'x')},
    };
    for (const Case &c : cases) {
        TempGame game;
        game.write_media("cont.tll", c.bytes + " 5");
        const std::string script = game.script(script_to_menu() + "dump " + game.path("menu") + "\n" + press_key(40) +
                                               press_key(13) + "wait 5\ndump " + game.path("after") + "\nquit\n");
        TempGame::Result r = game.run({"--fast", "--seed", "2", "--script", script});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find(game.media("cont.tll")), std::string::npos) << c.what << ": " << r.err;
        Dump menu = read_dump(game.path("menu"));
        EXPECT_EQ(menu["unlocked_levels"], "0") << c.what;
        EXPECT_EQ(menu["kind_speed.8"], "1.500000") << c.what << ": the hard set";
        EXPECT_EQ(menu["kind_chase.7"], "9") << c.what;
        Dump after = read_dump(game.path("after"));
        EXPECT_EQ(after["StateName"], "intro") << c.what;
        EXPECT_EQ(after["menu_cursor"], "1") << c.what;
        EXPECT_EQ(read_file(game.media("cont.tll.bad")), c.bytes + " 5") << "the file is kept aside whole";
        EXPECT_NE(r.err.find("; kept as " + game.media("cont.tll.bad")), std::string::npos) << r.err;
    }
}

}  // namespace
