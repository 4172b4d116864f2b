// The high-score table: its file read and refused, the order of entries, and
// end to end the name entry after a lost game, the table shown and kept
// across a restart, a damaged file kept aside.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/settings.h"
#include "game/high_scores.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"
#include "tests/support/game_runner.h"
#include "tests/support/level_files.h"
#include "tests/support/process.h"
#include "tests/support/script_text.h"

namespace {

// Checks the score table first by calling the parser, the writer and the insert functions
// directly, then by running the game on scripted key presses and reading its state dumps and the
// scores.txt it leaves. The scripted runs start from a one-corridor level and a last-life save
// with a known score, which makes losing quick and the expected row known beforehand. The insert
// test works on the global high_scores table, so it clears it before and after.
HighScore entry(int score, const std::string &name) {
    HighScore e;
    e.score = score;
    e.level = 12;
    e.skill = "medium";
    e.date = "2026-12-18";
    e.name = name;
    return e;
}

TEST(HighScores, FileReadsBackAndEachBadLineCostsOnlyItself) {
    std::vector<HighScore> table = {entry(900, "Ann Lee"), entry(900, "Bo"), entry(12, "x9")};
    const std::string text = high_scores_text(table);
    EXPECT_EQ(text, "900 12 medium 2026-12-18 Ann Lee\n900 12 medium 2026-12-18 Bo\n12 12 medium 2026-12-18 x9\n");
    std::vector<HighScore> back;
    std::vector<std::string> faults;
    ASSERT_TRUE(parse_high_scores(text, &back, &faults)) << faults.size();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].name, "Ann Lee");
    EXPECT_EQ(back[2].score, 12);
    EXPECT_TRUE(parse_high_scores("", &back, &faults)) << "an empty table";
    EXPECT_TRUE(back.empty());

    // Each damaged line sits between two good ones: it is named with its
    // number, and both good lines are kept.
    const std::string before = "50 1 easy 2026-01-31 Al\n", after = "5 1 easy 2026-01-31 Cy\n";
    struct Case {
        std::string line, fault;
    } cases[] = {
        {"x 1 easy 2026-01-31 Al", "the score \"x\" is not a whole number"},
        {"-5 1 easy 2026-01-31 Al", "the score \"-5\" is not a whole number"},
        {"2147483648 1 easy 2026-01-31 Al", "the score \"2147483648\" is outside 0-2147483647"},
        {"99999999999999999999999 1 easy 2026-01-31 Al",
         "the score \"99999999999999999999\"... is outside 0-2147483647"},
        {"5 61 easy 2026-01-31 Al", "the level \"61\" is outside 1-60"},
        {"5 0 easy 2026-01-31 Al", "the level \"0\" is outside 1-60"},
        {"5 1 brutal 2026-01-31 Al", "\"brutal\" is not a skill"},
        {"5 1 easy 2026-13-01 Al", "\"2026-13-01\" is not a date (YYYY-MM-DD, the year 1000-9999)"},
        {"5 1 easy 31.01.2026 Al", "\"31.01.2026\" is not a date (YYYY-MM-DD, the year 1000-9999)"},
        {"5 1 easy 0999-12-31 Al", "\"0999-12-31\" is not a date (YYYY-MM-DD, the year 1000-9999)"},
        {"5 1 easy 10000-01-02 Al", "\"10000-01-02\" is not a date (YYYY-MM-DD, the year 1000-9999)"},
        {"5 1 easy -3-11-27 Al", "\"-3-11-27\" is not a date (YYYY-MM-DD, the year 1000-9999)"},
        {"5 1 easy 2026-01-31", "the name \"\" is not 1-12 letters, digits and spaces"},
        {"5 1 easy 2026-01-31 Al_x", "the name \"Al_x\" is not 1-12 letters, digits and spaces"},
        {"5 1 easy 2026-01-31 ABCDEFGHIJKLM", "the name \"ABCDEFGHIJKLM\" is not 1-12 letters, digits and spaces"},
        // Every byte quoted shows: a NUL, a right-to-left override, an escape.
        {std::string("5\0 1 easy 2026-01-31 Al", 23), "the score \"5\\0\" is not a whole number"},
        {"5 1 easy 2026-01-31 Al\xE2\x80\xAE"
         "eno",
         "the name \"Al\\u202Eeno\" is not 1-12 letters, digits and spaces"},
        {"5 1 \x1b[31measy 2026-01-31 Al", "\"\\x1B[31measy\" is not a skill"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(parse_high_scores(before + c.line + "\n" + after, &back, &faults)) << c.line;
        ASSERT_EQ(faults.size(), 1u) << c.line;
        EXPECT_EQ(faults[0], "line 2: " + c.fault) << c.line;
        ASSERT_EQ(back.size(), 2u) << c.line;
        EXPECT_EQ(back[0].name, "Al");
        EXPECT_EQ(back[1].name, "Cy");
    }

    // Out of order: put in order, nothing lost. Eleven good lines: the
    // eleventh is the one too many.
    ASSERT_TRUE(parse_high_scores(after + before, &back, &faults));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].score, 50);
    std::string eleven;
    for (int i = 0; i < 11; ++i) eleven += std::to_string(100 - i) + " 1 easy 2026-01-31 Al\n";
    EXPECT_FALSE(parse_high_scores(eleven, &back, &faults));
    EXPECT_EQ(faults, std::vector<std::string>{"line 11: more than 10 entries"});
    EXPECT_EQ(back.size(), 10u);
}

// What the writer puts down, the reader takes back as it was: random valid
// tables of every score a game can reach, and the dates of any clock.
TEST(HighScores, RandomTablesAndDatesOfAnyClockReadBackEqual) {
    std::mt19937 random(29);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";
    const char *const skills[] = {"easy", "medium", "hard", "other"};
    const std::time_t clocks[] = {0, -1, 253402300799LL, 253402300800LL, -30610224000LL, -30610224001LL,
                                  std::numeric_limits<std::time_t>::max(), std::numeric_limits<std::time_t>::min()};
    for (int round = 0; round < 2000; ++round) {
        std::vector<HighScore> table;
        const int n = static_cast<int>(random() % 11);
        for (int i = 0; i < n; ++i) {
            HighScore e;
            const int kind = static_cast<int>(random() % 4);
            e.score = kind == 0   ? INT_MAX - static_cast<int>(random() % 3)
                      : kind == 1 ? static_cast<int>(random() % 3)
                                  : static_cast<int>(random() % static_cast<unsigned>(INT_MAX));
            e.level = 1 + static_cast<int>(random() % 60);
            e.skill = skills[random() % 4];
            const std::time_t when = round % 3 == 0 ? clocks[random() % 8]
                                                    : static_cast<std::time_t>(random()) * 1000 - 2000000000000LL;
            e.date = high_score_date(when);
            const size_t length = 1 + random() % 12;
            for (size_t k = 0; k < length; ++k) e.name += letters[random() % (k == 0 || k + 1 == length ? 62 : 63)];
            table.push_back(e);
        }
        std::stable_sort(table.begin(), table.end(),
                         [](const HighScore &a, const HighScore &b) { return a.score > b.score; });
        const std::string text = high_scores_text(table);
        std::vector<HighScore> back;
        std::vector<std::string> faults;
        ASSERT_TRUE(parse_high_scores(text, &back, &faults)) << text << (faults.empty() ? "" : faults[0]);
        ASSERT_EQ(high_scores_text(back), text);
    }
    EXPECT_EQ(high_score_date(253402300800LL + 86400 * 400), "9999-12-31") << "after the year 9999";
    EXPECT_EQ(high_score_date(-30610224000LL - 86400 * 400), "1000-01-01") << "before the year 1000";
    EXPECT_EQ(high_score_date(std::numeric_limits<std::time_t>::max()), "9999-12-31");
    EXPECT_EQ(high_score_date(std::numeric_limits<std::time_t>::min()), "1000-01-01");
}

TEST(HighScores, EntriesKeepTheirPlaceAndTheTableHoldsTen) {
    high_scores.clear();
    EXPECT_FALSE(high_score_qualifies(0)) << "a game without points enters nothing";
    EXPECT_TRUE(high_score_qualifies(1));
    // Row i gets 1000 - 100 * i points, from 1000 for P0 down to 100 for P9; going in best first,
    // each lands at the end and returns its own index.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(insert_high_score(entry(100 * (10 - i), "P" + std::to_string(i))), i);
    EXPECT_FALSE(high_score_qualifies(100)) << "a full table takes only a better score";
    // The lowest row already has 100 and an equal score ranks after it, which would be an eleventh
    // place, so -1 reports that nothing went in.
    EXPECT_EQ(insert_high_score(entry(100, "late")), -1);
    // P5 holds 500 at index 5, so the tie takes 6; P6 to P8 move down to 7 to 9 and P9 falls off.
    EXPECT_EQ(insert_high_score(entry(500, "tie")), 6) << "after the equal score already there";
    ASSERT_EQ(high_scores.size(), 10u);
    EXPECT_EQ(high_scores[5].name, "P5");
    EXPECT_EQ(high_scores[6].name, "tie");
    EXPECT_EQ(high_scores[9].name, "P8") << "the tenth-best of before dropped out";
    high_scores.clear();
}

// The table in a folder of its own, read and written by this process and by
// children of it, as by copies of the game.
class HighScoresFolder : public DataFolderTest {
protected:
    void TearDown() override {
        DataFolderTest::TearDown();
        high_scores.clear();
    }
};

// Copies of the game that started with the same table each add their game
// at the same moment: the lock and the merge keep every entry.
TEST_F(HighScoresFolder, CopiesAddingAtOnceKeepEveryEntry) {
    const int rounds = 20, copies = 8;
    for (int round = 0; round < rounds; ++round) {
        std::remove(dir.file("scores.txt").c_str());
        read_high_scores();  // every copy starts from the same empty table
        ASSERT_TRUE(
            run_copies_at_once(copies, [](int c) { add_high_score(entry(1000 + c, "Copy" + std::to_string(c))); }));
        read_high_scores();
        ASSERT_EQ(high_scores.size(), static_cast<size_t>(copies)) << "round " << round << ":\n"
                                                                    << read_file(dir.file("scores.txt"));
        for (int c = 0; c < copies; ++c) EXPECT_EQ(high_scores[c].score, 1000 + copies - 1 - c);
    }
    EXPECT_EQ(err(), "");
}

// An entry goes into the table as it is on disk now, not as it was read at
// the start; a damaged line found then costs that line only.
TEST_F(HighScoresFolder, AnEntryJoinsTheTableAsItIsNow) {
    read_high_scores();
    write_file(dir.file("scores.txt"), "700 3 hard 2026-01-02 Other\nbad line\n");
    EXPECT_EQ(add_high_score(entry(800, "Me")), 0);
    EXPECT_EQ(read_file(dir.file("scores.txt")),
              "800 12 medium 2026-12-18 Me\n700 3 hard 2026-01-02 Other\n");
    EXPECT_EQ(read_file(dir.file("scores.txt.bad")), "700 3 hard 2026-01-02 Other\nbad line\n");
    EXPECT_NE(err().find("line 2: the score \"bad\" is not a whole number; the line is left out"), std::string::npos);
}

// Damaged tables are kept aside one after the other, never one over
// another, up to the bound; then they are named and not kept.
TEST_F(HighScoresFolder, TablesSetAsideNeverOverwriteEarlierOnes) {
    for (int n = 0; n <= high_scores_kept_aside; ++n) {
        const std::string damaged = "9 1 easy 2026-01-02 Al\ndamage " + std::to_string(n) + "\n";
        write_file(dir.file("scores.txt"), damaged);
        read_high_scores();
        ASSERT_EQ(high_scores.size(), 1u) << "the good line stays";
        const std::string message = err();
        if (n < high_scores_kept_aside) {
            const std::string aside = dir.file("scores.txt.bad") + (n ? "." + std::to_string(n) : "");
            EXPECT_EQ(read_file(aside), damaged);
            EXPECT_NE(message.find("kept as " + aside), std::string::npos) << message;
        } else {
            EXPECT_NE(message.find("are not kept: 10 damaged tables"), std::string::npos) << message;
        }
        EXPECT_EQ(read_file(dir.file("scores.txt")), "9 1 easy 2026-01-02 Al\n") << "the good lines written back";
    }
    EXPECT_EQ(read_file(dir.file("scores.txt.bad")), "9 1 easy 2026-01-02 Al\ndamage 0\n") << "the first one stays";
    EXPECT_EQ(read_file(dir.file("scores.txt.bad.9")), "9 1 easy 2026-01-02 Al\ndamage 9\n");
}

// A lock that cannot be taken (a link, a folder planted at its name) is
// named; the table is written all the same, and nothing through the link.
TEST_F(HighScoresFolder, ALockThatCannotBeTakenIsNamedAndTheTableStillWritten) {
    write_file(dir.file("target"), "theirs\n");
    struct Case {
        const char *what;
        std::function<void()> plant;
        std::string reason;
    } cases[] = {
        {"a link", [&] { ASSERT_EQ(symlink(dir.file("target").c_str(), dir.file("scores.txt.lock").c_str()), 0); },
         "the lock file " + dir.file("scores.txt.lock") + " is a link"},
        {"a dangling link",
         [&] { ASSERT_EQ(symlink(dir.file("nowhere").c_str(), dir.file("scores.txt.lock").c_str()), 0); },
         "the lock file " + dir.file("scores.txt.lock") + " is a link"},
        {"a folder", [&] { ASSERT_EQ(mkdir(dir.file("scores.txt.lock").c_str(), 0700), 0); },
         "the lock file " + dir.file("scores.txt.lock") + " is not a regular file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(dir.file("scores.txt").c_str());
        c.plant();
        read_high_scores();
        EXPECT_EQ(add_high_score(entry(5, "Al")), 0);
        EXPECT_EQ(read_file(dir.file("scores.txt")), "5 12 medium 2026-12-18 Al\n");
        EXPECT_NE(err().find("are written without a lock: " + c.reason), std::string::npos);
        EXPECT_EQ(read_file(dir.file("target")), "theirs\n");
        EXPECT_FALSE(std::ifstream(dir.file("nowhere")).good()) << "no file made through the link";
        std::remove(dir.file("scores.txt.lock").c_str());
    }
}

// The data folder under a file: no table is there to read, silently; the
// write names the folder it cannot make.
TEST_F(HighScoresFolder, ADataFolderUnderAFileNamesTheRealCause) {
    write_file(dir.file("data"), "a file\n");
    save_dir = dir.file("data") + "/orchardia/";
    read_high_scores();
    EXPECT_EQ(err(), "") << "no table, no damage";
    EXPECT_EQ(add_high_score(entry(5, "Al")), 0) << "the entry still shows";
    EXPECT_EQ(err(), "Couldn't write the high scores " + save_dir + "scores.txt: cannot create the folder " +
                         dir.file("data") + "/orchardia: Not a directory\n");
    save_dir.clear();
}

TEST(HighScores, DefaultNameIsTheLoginName) {
    std::string login;
    if (const passwd *pw = getpwuid(getuid())) login = pw->pw_name;
    std::string want;
    // A refused character is skipped and does not end the name, so the letters after it still
    // count towards the twelve.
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
        // Script steps between the lost game and the closing. In the first case Return leaves the
        // game-over screen and 90, 79, 69 type ZOE, with no Return to confirm the name.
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
        // The keys that lose the game are spelled out because lose_the_game() also presses Return
        // on the game-over screen, where the second case has to stay.
        const std::string script =
            script_to_menu() + press_keys({40, 13}) + "wait 200\n" + c.after_the_game + "quit\n";
        TempGame::Result r = game.run({"--fast", "--script", game.script(script)});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string table = read_file(game.media("scores.txt"));
        EXPECT_EQ(table.substr(0, 12), "77 1 easy 20") << table;
        // The name is the last field, so the tail is a space, the name and a newline: name length
        // plus 2, or five characters for ZOE.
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

    // Damaged: the bad line is named with its number and left out, the file
    // as it was is kept as scores.txt.bad, the good line stays in the table.
    const std::string damaged = written + "not a line\n";
    game.write_media("scores.txt", damaged);
    r = game.run({"--fast", "--script", game.script(look)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("The high scores " + game.media("scores.txt") +
                         ", line 2: the score \"not\" is not a whole number; the line is left out\n"
                         "The high scores " + game.media("scores.txt") + " as they were are kept as " +
                         game.media("scores.txt.bad") + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_dump(game.path("shown"))["high_scores.count"], "1");
    EXPECT_EQ(read_file(game.media("scores.txt.bad")), damaged);
    EXPECT_EQ(read_file(game.media("scores.txt")), written) << "the good line is written back";
    // Damaged again: kept beside the first, which stays.
    game.write_media("scores.txt", written + "again\n");
    ASSERT_EQ(game.run({"--fast", "--script", game.script(look)}).exit_code, 0);
    EXPECT_EQ(read_file(game.media("scores.txt.bad")), damaged);
    EXPECT_EQ(read_file(game.media("scores.txt.bad.1")), written + "again\n");
}

// Two copies of the game started together, each finishing a game and
// entering a name at the same moment: the table keeps both, in 20 pairs.
TEST(HighScoresE2E, TwoCopiesFinishingTogetherKeepBothEntries) {
    int kept_both = 0;
    for (int pair = 0; pair < 20; ++pair) {
        TempGame game;  // a fresh table for each pair
        game.write_media("data.lvl", level_file(corridor, 10));
        game.write_media("cont.tll", last_life_save(corridor, 300));
        std::vector<int> pids;
        for (int c : {65, 66}) {  // the names "A" and "B"
            const std::string script = script_to_menu() + lose_the_game() + "wait 30\n" + press_keys({c, 13}) +
                                       "wait 40\nquit\n";
            pids.push_back(game.start({"--fast", "--script", game.script(script)}, std::to_string(c)));
        }
        EXPECT_EQ(game.finish(pids[0], "65").exit_code, 0);
        EXPECT_EQ(game.finish(pids[1], "66").exit_code, 0);
        const std::string table = read_file(game.media("scores.txt"));
        const bool both = table.find(" A\n") != std::string::npos && table.find(" B\n") != std::string::npos;
        EXPECT_TRUE(both) << "pair " << pair << ":\n" << table;
        kept_both += both;
    }
    EXPECT_EQ(kept_both, 20);
}

}  // namespace
