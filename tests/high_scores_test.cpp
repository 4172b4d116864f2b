// The high-score table: its file read and refused, the order of entries, and
// end to end the name entry after a lost game, the table shown and kept
// across a restart, a damaged file kept aside.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "game/high_scores.h"
#include "tests/support/files.h"
#include "tests/support/game_runner.h"
#include "tests/support/level_files.h"
#include "tests/support/script_text.h"

namespace {

HighScore entry(int score, const std::string &name) {
    HighScore e;
    e.score = score;
    e.level = 12;
    e.skill = "medium";
    e.date = "2026-12-18";
    e.name = name;
    return e;
}

TEST(HighScores, FileReadsBackAndDamageIsNamed) {
    std::vector<HighScore> table = {entry(900, "Ann Lee"), entry(900, "Bo"), entry(12, "x9")};
    const std::string text = high_scores_text(table);
    EXPECT_EQ(text, "900 12 medium 2026-12-18 Ann Lee\n900 12 medium 2026-12-18 Bo\n12 12 medium 2026-12-18 x9\n");
    std::vector<HighScore> back;
    std::string error;
    ASSERT_TRUE(parse_high_scores(text, &back, &error)) << error;
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].name, "Ann Lee");
    EXPECT_EQ(back[2].score, 12);
    EXPECT_TRUE(parse_high_scores("", &back, &error)) << "an empty table";
    EXPECT_TRUE(back.empty());

    const std::string good = "5 1 easy 2026-01-31 Al\n";
    std::string eleven;
    for (int i = 0; i < 11; ++i) eleven += good;
    struct Case {
        std::string text, fault;
    } cases[] = {
        {"x 1 easy 2026-01-31 Al\n", "line 1: the score \"x\" is not a whole number"},
        {"-5 1 easy 2026-01-31 Al\n", "line 1: the score \"-5\" is not a whole number"},
        {"5 61 easy 2026-01-31 Al\n", "line 1: the level \"61\" is not 1-60"},
        {"5 0 easy 2026-01-31 Al\n", "line 1: the level \"0\" is not 1-60"},
        {"5 1 brutal 2026-01-31 Al\n", "line 1: \"brutal\" is not a skill"},
        {"5 1 easy 2026-13-01 Al\n", "line 1: \"2026-13-01\" is not a date (YYYY-MM-DD)"},
        {"5 1 easy 31.01.2026 Al\n", "line 1: \"31.01.2026\" is not a date (YYYY-MM-DD)"},
        {"5 1 easy 2026-01-31\n", "line 1: the name is not 1-12 letters, digits and spaces"},
        {"5 1 easy 2026-01-31 Al_x\n", "line 1: the name is not 1-12 letters, digits and spaces"},
        {"5 1 easy 2026-01-31 ABCDEFGHIJKLM\n", "line 1: the name is not 1-12 letters, digits and spaces"},
        {good + "6 1 easy 2026-01-31 Al\n", "line 2: the scores are not in order, best first"},
        {eleven, "line 11: more than 10 entries"},
    };
    for (const Case &c : cases) {
        std::string why;
        EXPECT_FALSE(parse_high_scores(c.text, &back, &why)) << c.text;
        EXPECT_EQ(why, c.fault) << c.text;
    }
}

TEST(HighScores, EntriesKeepTheirPlaceAndTheTableHoldsTen) {
    high_scores.clear();
    EXPECT_FALSE(high_score_qualifies(0)) << "a game without points enters nothing";
    EXPECT_TRUE(high_score_qualifies(1));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(insert_high_score(entry(100 * (10 - i), "P" + std::to_string(i))), i);
    EXPECT_FALSE(high_score_qualifies(100)) << "a full table takes only a better score";
    EXPECT_EQ(insert_high_score(entry(100, "late")), -1);
    EXPECT_EQ(insert_high_score(entry(500, "tie")), 6) << "after the equal score already there";
    ASSERT_EQ(high_scores.size(), 10u);
    EXPECT_EQ(high_scores[5].name, "P5");
    EXPECT_EQ(high_scores[6].name, "tie");
    EXPECT_EQ(high_scores[9].name, "P8") << "the tenth-best of before dropped out";
    high_scores.clear();
}

TEST(HighScores, DefaultNameIsTheLoginName) {
    std::string login;
    if (const passwd *pw = getpwuid(getuid())) login = pw->pw_name;
    std::string want;
    for (char c : login)
        if (is_name_character(static_cast<unsigned char>(c)) && c != ' ' && want.size() < 12) want += c;
    EXPECT_EQ(default_player_name(), want.empty() ? "Player" : want);
}

// ---- end to end --------------------------------------------------------------

const std::vector<std::string> corridor = walled({"PO.f##########E"});

// From the live menu: "Continue" the last-life save, lose at the first touch,
// and leave the game-over screen with Return.
std::string lose_the_game() { return press_keys({40, 13}) + "wait 200\n" + press_key(13) + "wait 30\n"; }

// The keys typed after the game, and the name the table then holds.
TEST(HighScoresE2E, NameEntry) {
    const std::string login = default_player_name();
    struct Case {
        const char *what;
        std::string keys;
        std::string name;
    } cases[] = {
        {"Return takes the login name", press_key(13), login},
        {"Escape keeps the login name", press_keys({65, 66}) + press_key("escape"), login},
        {"letters replace it, Backspace edits", press_keys({65, 32, 66, 8, 67, 50, 13}), "A C2"},
        {"a space first is no letter; twelve at most",
         press_keys({32, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 13}), "HIJKLMNOPQRS"},
        {"an emptied name is the login name", press_keys({8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 13}), login},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempGame game;
        game.write_media("data.lvl", level_file(corridor, 10));
        game.write_media("cont.tll", last_life_save(corridor, 4321));
        const std::string script = script_to_menu() + lose_the_game() + "wait 30\n" + dump_to(game, "entry") +
                                   c.keys + "wait 40\n" + dump_to(game, "table") + press_key(13) + "wait 40\n" +
                                   dump_to(game, "menu") + "quit\n";
        TempGame::Result r = game.run({"--fast", "--seed", "3", "--script", game.script(script)});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        Dump entry_d = read_dump(game.path("entry"));
        EXPECT_EQ(entry_d["StateName"], "high_score_name");
        EXPECT_EQ(entry_d["typed_name"], login) << "the login name is offered";
        Dump table = read_dump(game.path("table"));
        EXPECT_EQ(table["StateName"], "high_scores");
        EXPECT_EQ(table["high_score_new"], "0") << "the new entry is marked";
        EXPECT_EQ(table["high_score.0.name"], c.name);
        EXPECT_EQ(table["high_score.0.score"], "4321");
        EXPECT_EQ(read_dump(game.path("menu"))["StateName"], "intro");
        EXPECT_EQ(read_file(game.media("scores.txt")).substr(0, 14), "4321 1 easy 20") << "score, level, skill, date";
    }
}

// Closing the window after a game keeps its score: with the name typed so
// far during the name entry, with the login name on the game-over screen.
TEST(HighScoresE2E, ClosingTheWindowKeepsTheScore) {
    struct Case {
        const char *what;
        std::string after_the_game;
        std::string name;
    } cases[] = {
        {"during the name entry", press_key(13) + "wait 30\n" + press_keys({90, 79, 69}), "ZOE"},
        {"on the game-over screen", "", default_player_name()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempGame game;
        game.write_media("data.lvl", level_file(corridor, 10));
        game.write_media("cont.tll", last_life_save(corridor, 77));
        const std::string script =
            script_to_menu() + press_keys({40, 13}) + "wait 200\n" + c.after_the_game + "quit\n";
        TempGame::Result r = game.run({"--fast", "--script", game.script(script)});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string table = read_file(game.media("scores.txt"));
        EXPECT_EQ(table.substr(0, 12), "77 1 easy 20") << table;
        EXPECT_EQ(table.substr(table.size() - c.name.size() - 2), " " + c.name + "\n");
    }
}

// The file written after one game is read at the next start and shown from
// the main menu with H; a damaged one is named, kept aside and not used.
TEST(HighScoresE2E, TableSurvivesARestartAndADamagedOneIsKeptAside) {
    TempGame game;
    game.write_media("data.lvl", level_file(corridor, 10));
    game.write_media("cont.tll", last_life_save(corridor, 250));
    const std::string lost = script_to_menu() + lose_the_game() + "wait 30\n" + press_keys({78, 69, 87, 13}) +
                             "wait 40\n" + press_key(13) + "wait 40\nquit\n";
    ASSERT_EQ(game.run({"--fast", "--script", game.script(lost)}).exit_code, 0);
    const std::string written = read_file(game.media("scores.txt"));
    ASSERT_NE(written.find(" easy "), std::string::npos) << written;
    ASSERT_EQ(written.substr(written.size() - 5), " NEW\n") << written;

    // Read back: the table from the main menu, nothing marked; Escape goes back.
    const std::string look = script_to_menu() + press_key("h") + "wait 40\n" + dump_to(game, "shown") +
                             press_key("escape") + "wait 40\n" + dump_to(game, "back") + "quit\n";
    TempGame::Result r = game.run({"--fast", "--script", game.script(look)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Dump shown = read_dump(game.path("shown"));
    EXPECT_EQ(shown["StateName"], "high_scores");
    EXPECT_EQ(shown["high_scores.count"], "1");
    EXPECT_EQ(shown["high_score.0.name"], "NEW");
    EXPECT_EQ(shown["high_score.0.score"], "250");
    EXPECT_EQ(shown["high_score_new"], "-1");
    EXPECT_EQ(read_dump(game.path("back"))["StateName"], "intro");
    EXPECT_EQ(read_file(game.media("scores.txt")), written) << "looking writes nothing";

    // Damaged: named with its fault, renamed to scores.txt.bad, the table empty.
    const std::string damaged = written + "not a line\n";
    game.write_media("scores.txt", damaged);
    r = game.run({"--fast", "--script", game.script(look)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("Ignoring the high scores " + game.media("scores.txt") +
                         ": line 2: the score \"not\" is not a whole number; kept as " + game.media("scores.txt.bad")),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_dump(game.path("shown"))["high_scores.count"], "0");
    EXPECT_EQ(read_file(game.media("scores.txt.bad")), damaged);
    EXPECT_EQ(read_file(game.media("scores.txt")), "") << "no table is left at the name";
}

}  // namespace
