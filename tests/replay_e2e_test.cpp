// Replays end to end: games played in the real executable are recorded, played
// back with --replay and checked with --verify-replay; the state dumps of the
// game and of its playback agree frame for frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_runner.h"

namespace {

// A script that counts its polls, so that a test knows the frame a line runs in.
class Script {
public:
    Script &wait(int n) {
        text_ += "wait " + std::to_string(n) + "\n";
        polls_ += n;
        return *this;
    }
    // A key pressed for three frames and then released.
    Script &press(int code) {
        line("key down " + std::to_string(code));
        wait(3);
        return line("key up " + std::to_string(code));
    }
    Script &tap(int x, int y) {
        line("stylus down " + std::to_string(x) + " " + std::to_string(y));
        wait(3);
        return line("stylus up " + std::to_string(x) + " " + std::to_string(y));
    }
    Script &line(const std::string &l) {
        text_ += l + "\n";
        return *this;
    }
    int polls() const { return polls_; }
    const std::string &text() const { return text_; }

private:
    std::string text_;
    int polls_ = 0;
};

const int s = ORCHARDIA_TEST_SCALE;

// Past the start picture and the sound question, to the main menu.
Script to_menu() {
    Script sc;
    sc.wait(2).press(13).wait(4).press(13).wait(45);  // the start picture, "Yes" to sound
    return sc;
}

// "New game", "medium", level 1; *began is the poll of the key that began it.
Script new_game(int *began) {
    Script sc = to_menu();
    sc.press(13).wait(40).press(13).wait(40);
    *began = sc.polls();
    sc.press(13);
    return sc;
}

// Values that the playing run sets its own way: sound (the replay plays with
// the sound on), the files the folder holds, and the run's own counters.
bool run_specific(const std::string &name) {
    static const char *const names[] = {"polls", "save_exists", "music_volume", "sound_volume", "sound_muted",
                                        "preferences.scale", "preferences.mute", "replay_playing", "media_dir"};
    for (const char *n : names)
        if (name == n) return true;
    return name.compare(0, 6, "sound.") == 0 || name.compare(0, 10, "high_score") == 0;
}

// The names whose values differ between two dumps, with both values.
std::string differences(const Dump &a, const Dump &b) {
    std::string out;
    for (const auto &[name, value] : a) {
        if (run_specific(name)) continue;
        auto other = b.find(name);
        const std::string theirs = other == b.end() ? "(none)" : other->second;
        if (theirs != value) out += name + ": " + value + " / " + theirs + "\n";
    }
    return out;
}

// The last game's replay of the folder as text.
std::string last_replay(const TempGame &game) { return read_file(game.media("last.replay")); }

// Plays the replay with a dump after `frames` frames of it.
Dump played_back(const TempGame &game, int frames, const std::string &replay) {
    const std::string dump = game.path("back.dump");
    Script sc;
    sc.wait(frames).line("dump " + dump);
    TempGame::Result r = game.run({"--fast", "--replay", replay, "--script", game.script(sc.text())});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return read_dump(dump);
}

struct Case {
    const char *name;
    void (*play)(Script &sc);  // the game's input after the key that began it
    const char *end;           // how the replay says it ended
    const char *preferences = "";  // preferences.txt while it is recorded (none while it plays back)
};

// A walk with the keys, pauses and the sound key, then the window closed.
void keys_then_closed(Script &sc) {
    sc.wait(150).line("key down 39").wait(30).line("key up 39").line("key down 40").wait(41).line("key up 40");
    sc.press(80).wait(20).press(80).press(77).wait(60).line("key down 37").wait(50).line("key up 37").wait(7);
}
// Taps on the middle of the maze's edges walk the figure, then the window is closed.
void taps_then_closed(Script &sc) {
    sc.wait(140).tap(230 * s, 120 * s).wait(40).tap(120 * s, 230 * s).wait(40).tap(5 * s, 120 * s).wait(61);
}
// Paused, the options page opened over the pause and left, play goes on:
// the game is still the same one when the window is closed.
void options_over_the_pause(Script &sc) {
    sc.wait(150).line("key down p").wait(2).line("key up p").wait(10).line("key down o").wait(2).line("key up o");
    sc.wait(40).line("key down escape").wait(2).line("key up escape").wait(40).line("key down p").wait(2);
    sc.line("key up p").wait(5).line("key down 39").wait(30).line("key up 39").wait(9);
}
// The quit dialog's "Yes" ends the game.
void quit_dialog_yes(Script &sc) { sc.wait(150).line("key down 39").wait(20).line("key up 39").press(112).wait(5); }

const Case cases[] = {
    {"keys then closed", keys_then_closed, "closed"},
    {"taps then closed", taps_then_closed, "closed"},
    {"quit dialog yes", quit_dialog_yes, "quit"},
    {"options over the pause", options_over_the_pause, "closed"},
    // Turns pressed during steps, taken early with the option on: the replay
    // carries the option, the run playing it back has none.
    {"early turns", keys_then_closed, "closed", "early_turns 1\n"},
};

TEST(ReplayE2E, RecordedGamesPlayBackFrameForFrame) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempGame game;
        if (*c.preferences) game.write_media("preferences.txt", c.preferences);
        int began = 0;
        Script sc = new_game(&began);
        c.play(sc);
        const bool closes = std::string(c.end) == "closed";
        // The dump is taken as the frame that ends the game begins: the window
        // closed, or the confirm key that answers "Yes".
        const int at = sc.polls();
        sc.line("dump " + game.path("game.dump"));
        if (closes) {
            sc.line("quit");
        } else {
            sc.press(13).wait(10).line("quit");
        }
        TempGame::Result r = game.run({"--fast", "--seed", "17", "--script", game.script(sc.text())});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string text = last_replay(game);
        ASSERT_NE(text.find(std::string("\nend ") + c.end + "\n"), std::string::npos) << text.substr(0, 600);

        const Dump played = read_dump(game.path("game.dump"));
        ASSERT_EQ(played.at("StateName"), "gra");
        EXPECT_NE(text.find(std::string("\nearly_turns ") + (*c.preferences ? "1" : "0") + "\n"), std::string::npos);
        game.remove_media("preferences.txt");
        const Dump back = played_back(game, at - began, game.media("last.replay"));
        EXPECT_EQ(differences(played, back), "");
        EXPECT_EQ(back.at("replay_playing"), "1");
        // Nothing of the folder changed while it played.
        EXPECT_EQ(last_replay(game), text);
    }
}

// A continued game with its last life, left standing until an opponent
// touches it: the game-over screen ends it and it enters the table.
struct OverGame {
    TempGame game;
    int began = 0;     // the poll of the key that continued it
    int over = 0;      // a poll when the game-over screen shows
    std::string save;  // the save it continued
};

// Continues the save with an extra dump at poll `extra` (0: none).
void continue_to_game_over(OverGame *g, int extra) {
    Script sc = to_menu();
    sc.press(40).wait(20);
    g->began = sc.polls();
    sc.press(13);
    if (extra > 0) sc.wait(extra - sc.polls()).line("dump " + g->game.path("extra.dump"));
    sc.wait(g->began + 4000 - sc.polls());
    g->over = sc.polls();
    sc.line("dump " + g->game.path("over.dump")).wait(100).press(13).wait(60).press(13).wait(60);
    sc.line("dump " + g->game.path("table.dump")).line("quit");
    TempGame::Result r = g->game.run({"--fast", "--seed", "3", "--script", g->game.script(sc.text())});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_EQ(read_dump(g->game.path("over.dump")).at("StateName"), "gameover");
    ASSERT_EQ(read_dump(g->game.path("table.dump")).at("StateName"), "high_scores");
}

void play_to_game_over(OverGame *g) {
    // A save with no life left and a score of 500.
    Script first = to_menu();
    first.press(13).wait(40).press(13).wait(40).press(13).wait(130).press(112).wait(3).press(13).wait(5);
    first.line("quit");
    TempGame::Result r = g->game.run({"--fast", "--seed", "3", "--script", g->game.script(first.text())});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> v = words(read_file(g->game.media("cont.tll")));
    ASSERT_GT(v.size(), 11u);
    v[9] = "500";
    v[10] = "0";
    for (size_t i = 0; i < v.size(); i++) g->save += (i ? " " : "") + v[i];
    write_file(g->game.media("cont.tll"), g->save);
    continue_to_game_over(g, 0);
}

TEST(ReplayE2E, AGameOverIsKeptWithItsTableEntryAndVerified) {
    OverGame g;
    play_to_game_over(&g);
    if (HasFatalFailure()) return;
    const std::string entry = read_file(g.game.media("score1.replay"));
    ASSERT_NE(entry.find("\nend gameover\n"), std::string::npos) << entry.substr(0, 300);
    EXPECT_NE(entry.find("\nstart continue\n"), std::string::npos);
    EXPECT_NE(entry.find("\nscore 500\n"), std::string::npos);
    EXPECT_EQ(entry.find("\nname \n"), std::string::npos) << "the entry's replay names its player";

    // The same game again, dumped 40 frames into the game-over screen, as the
    // playback shows that screen a moment before it ends.
    const size_t f = entry.find("\nframes ") + 8;
    const int frames = std::stoi(entry.substr(f, entry.find('\n', f) - f));
    write_file(g.game.media("cont.tll"), g.save);
    continue_to_game_over(&g, g.began + frames + 40);
    if (HasFatalFailure()) return;
    EXPECT_EQ(read_file(g.game.media("score1.replay")), entry) << "the same game twice";
    const Dump over = read_dump(g.game.path("extra.dump"));
    EXPECT_EQ(over.at("StateName"), "gameover");
    const Dump back = played_back(g.game, frames + 40, g.game.media("score1.replay"));
    EXPECT_EQ(differences(over, back), "");

    TempGame::Result v = g.game.run({"--verify-replay", g.game.media("score1.replay")});
    EXPECT_EQ(v.exit_code, 0) << v.out << v.err;
    EXPECT_NE(v.out.find("score 500\nlevel 1\nended as recorded\n"), std::string::npos) << v.out;

    // The same game claiming another score, or with a key it never pressed.
    std::string claims = entry;
    claims.replace(claims.find("\nscore 500\n"), 11, "\nscore 900\n");
    write_file(g.game.path("claims.replay"), claims);
    v = g.game.run({"--verify-replay", g.game.path("claims.replay")});
    EXPECT_EQ(v.exit_code, 1) << v.out;
    EXPECT_NE(v.out.find("score 500\nlevel 1\nended as recorded\n"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("claims score 900"), std::string::npos) << v.out;

    std::string tampered = entry;
    const size_t body = tampered.find("input:\n") + 7;
    tampered.insert(body, "key down 504\n");
    write_file(g.game.path("tampered.replay"), tampered);
    v = g.game.run({"--verify-replay", g.game.path("tampered.replay")});
    EXPECT_EQ(v.exit_code, 1) << v.out;
    EXPECT_NE(v.out.find("did not end as recorded"), std::string::npos) << v.out;
}

// A save the game reads whatever white space parts its values (one a line,
// a line break at its end, as an editor may leave it) is recorded on the
// replay's one line: the replay reads back and checks.
TEST(ReplayE2E, ASaveOfSeveralLinesIsRecordedOnOneLine) {
    OverGame g;
    play_to_game_over(&g);
    if (HasFatalFailure()) return;
    std::string lines = g.save;
    for (char &c : lines)
        if (c == ' ') c = '\n';
    write_file(g.game.media("cont.tll"), lines + "\r\n");
    continue_to_game_over(&g, 0);
    if (HasFatalFailure()) return;
    const std::string entry = read_file(g.game.media("score1.replay"));
    EXPECT_NE(entry.find("\nsave " + g.save + "\nname "), std::string::npos) << entry.substr(0, 400);
    TempGame::Result v = g.game.run({"--verify-replay", g.game.media("score1.replay")});
    EXPECT_EQ(v.exit_code, 0) << v.out << v.err;
}

TEST(ReplayE2E, TheTablesEntryIsWatchedAndTheTableComesBack) {
    OverGame g;
    play_to_game_over(&g);
    if (HasFatalFailure()) return;
    const std::string scores = read_file(g.game.media("scores.txt"));
    const std::string save = read_file(g.game.media("cont.tll"));
    // "H: scores" opens the table; the keys (the pad gives the same): down chooses
    // the entry, Return watches it; the stylus: a tap chooses, a second plays.
    struct Way {
        const char *name;
        void (*choose)(Script &sc);
    };
    const Way ways[] = {
        {"down and Return", [](Script &sc) { sc.press(40).wait(20).press(13); }},
        {"two taps", [](Script &sc) { sc.tap(120 * s, 45 * s).wait(20).tap(120 * s, 45 * s); }},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.name);
        Script sc = to_menu();
        sc.tap(20 * s, 305 * s).wait(40);  // "H: scores"
        w.choose(sc);
        sc.wait(30).line("dump " + g.game.path("watching.dump"));
        sc.wait(g.over - g.began + 200).line("dump " + g.game.path("after.dump")).line("quit");
        TempGame::Result r = g.game.run({"--fast", "--seed", "9", "--script", g.game.script(sc.text())});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const Dump watching = read_dump(g.game.path("watching.dump"));
        EXPECT_EQ(watching.at("StateName"), "gra");
        EXPECT_EQ(watching.at("replay_playing"), "1");
        EXPECT_EQ(watching.at("score"), "500") << "the entry's game";
        const Dump after = read_dump(g.game.path("after.dump"));
        EXPECT_EQ(after.at("StateName"), "high_scores");
        EXPECT_EQ(after.at("replay_playing"), "0");
        EXPECT_EQ(read_file(g.game.media("scores.txt")), scores);
        EXPECT_EQ(read_file(g.game.media("cont.tll")), save);
    }
}

// The player's keys in a playback: P stands it still, F plays four frames a
// frame, the back key leaves at once; none of them reaches the game.
TEST(ReplayE2E, PlaybackKeysPauseSpeedUpAndLeave) {
    TempGame game;
    int began = 0;
    Script sc = new_game(&began);
    keys_then_closed(sc);
    sc.line("quit");
    ASSERT_EQ(game.run({"--fast", "--seed", "5", "--script", game.script(sc.text())}).exit_code, 0);
    const std::string replay = game.media("last.replay");

    // Paused for 50 frames of the script: the game stands where it was.
    Script paused;
    paused.wait(100).press(80).line("dump " + game.path("p1.dump")).wait(50);
    paused.line("dump " + game.path("p2.dump")).press(80).wait(10).press(27);
    TempGame::Result r = game.run({"--fast", "--replay", replay, "--script", game.script(paused.text())});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Dump p1 = read_dump(game.path("p1.dump")), p2 = read_dump(game.path("p2.dump"));
    EXPECT_EQ(p1.at("level_frames"), p2.at("level_frames"));
    EXPECT_EQ(p1.at("phase_count"), p2.at("phase_count"));
    EXPECT_EQ(p1.at("input.last_key_down"), p2.at("input.last_key_down")) << "P reached the game";

    // Fast: four frames of the game a frame of the window; the script's
    // frames are the game's, so the dump shows the same game as without.
    Script fast;
    fast.press('F').wait(200).line("dump " + game.path("fast.dump"));
    r = game.run({"--replay", replay, "--script", game.script(fast.text())}, 30);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Script plain;
    plain.wait(203).line("dump " + game.path("plain.dump"));
    r = game.run({"--fast", "--replay", replay, "--script", game.script(plain.text())});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(differences(read_dump(game.path("fast.dump")), read_dump(game.path("plain.dump"))), "");

    // Back leaves before the end: the run ends at once.
    Script back;
    back.wait(60).press(27).wait(2).line("dump " + game.path("never.dump"));
    r = game.run({"--fast", "--replay", replay, "--script", game.script(back.text())});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(game.path("never.dump")), "") << "the playback went on after Escape";

    // The window closed in the middle of play keeps nothing of the game played back.
    const std::string save = read_file(game.media("cont.tll"));
    Script close;
    close.wait(160).line("quit");
    r = game.run({"--fast", "--replay", replay, "--script", game.script(close.text())});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(game.media("cont.tll")), save);
    EXPECT_EQ(read_file(replay).find("\nend closed\n") != std::string::npos, true);
}

// After 30 seconds in the main menu without input the demo plays; any input
// ends it and the menu comes back pointing where it pointed.
TEST(ReplayE2E, TheDemoStartsAfterIdleAndAnyInputEndsIt) {
    struct Input {
        const char *name;
        void (*give)(Script &sc);
    };
    const Input inputs[] = {
        {"the action key", [](Script &sc) { sc.press(13); }},
        {"an arrow", [](Script &sc) { sc.press(37); }},
        {"the back key", [](Script &sc) { sc.press(27); }},
        {"a tap", [](Script &sc) { sc.tap(120 * s, 120 * s); }},
    };
    TempGame game;
    const std::vector<std::string> files = folder_names(game.dir() + "/media");
    for (const Input &in : inputs) {
        SCOPED_TRACE(in.name);
        Script sc = to_menu();
        sc.press(40).wait(20).press(40).wait(20).press(40).wait(20);  // "Credits"
        sc.wait(30 * 25 - 20).line("dump " + game.path("before.dump"));
        sc.wait(40).line("dump " + game.path("demo.dump"));
        in.give(sc);
        sc.wait(60).line("dump " + game.path("after.dump")).line("quit");
        TempGame::Result r = game.run({"--fast", "--seed", "8", "--script", game.script(sc.text())});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(read_dump(game.path("before.dump")).at("StateName"), "intro") << "no demo before 30 seconds";
        const Dump demo = read_dump(game.path("demo.dump"));
        EXPECT_EQ(demo.at("StateName"), "gra");
        EXPECT_EQ(demo.at("replay_playing"), "1");
        const Dump after = read_dump(game.path("after.dump"));
        EXPECT_EQ(after.at("StateName"), "intro");
        EXPECT_EQ(after.at("replay_playing"), "0");
        EXPECT_EQ(after.at("menu_cursor"), "3");
        EXPECT_EQ(after.at("level_index"), "0");
        EXPECT_EQ(folder_names(game.dir() + "/media"), files) << "the demo wrote a file";
    }
    // Turned off in the preferences: no demo.
    write_file(game.media("preferences.txt"), "volume 10\nmute 0\nscale 0\ndemo_enabled 0\n");
    Script sc = to_menu();
    sc.wait(30 * 25 + 100).line("dump " + game.path("off.dump")).line("quit");
    TempGame::Result r = game.run({"--fast", "--seed", "8", "--script", game.script(sc.text())});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_dump(game.path("off.dump")).at("replay_playing"), "0");
}

// With a table, the demo is its best game.
TEST(ReplayE2E, TheDemoIsTheTablesBestGame) {
    OverGame g;
    play_to_game_over(&g);
    if (HasFatalFailure()) return;
    Script sc = to_menu();
    sc.wait(30 * 25 + 200).line("dump " + g.game.path("demo.dump")).line("quit");
    TempGame::Result r = g.game.run({"--fast", "--seed", "8", "--script", g.game.script(sc.text())});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Dump demo = read_dump(g.game.path("demo.dump"));
    EXPECT_EQ(demo.at("replay_playing"), "1");
    EXPECT_EQ(demo.at("StateName"), "gra");
    EXPECT_EQ(demo.at("score"), "500") << "the continued game of the table";
}

// A replay of a game recorded in this test, as the fixture of the bad ones.
std::string a_good_replay(TempGame &game) {
    int began = 0;
    Script sc = new_game(&began);
    keys_then_closed(sc);
    sc.line("quit");
    TempGame::Result r = game.run({"--fast", "--seed", "5", "--script", game.script(sc.text())});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return last_replay(game);
}

// The text with the header line of `key` given another value.
std::string with_field(std::string text, const std::string &key, const std::string &value) {
    const size_t at = text.find("\n" + key + " ");
    if (at == std::string::npos) return text;
    const size_t from = at + key.size() + 2;
    return text.replace(from, text.find('\n', from) - from, value);
}

std::string replaced(std::string text, const std::string &from, const std::string &to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(ReplayE2E, BadReplaysAreNamedAndNothingElseHappens) {
    TempGame game;
    const std::string good = a_good_replay(game);
    ASSERT_FALSE(good.empty());
    // Cut after a whole line: the last one, or all from the scale on.
    const std::string truncated = good.substr(0, good.rfind('\n', good.size() - 2) + 1);
    const std::string header_cut = good.substr(0, good.find("\nscale ") + 1);
    struct Bad {
        const char *name;
        std::string bytes;
        const char *message;
    };
    const std::vector<Bad> bad = {
        {"damaged header", replaced(good, "\nscale ", "\nscales "), "\"scale\" expected"},
        {"damaged input", replaced(good, "key down", "key dawn"), "not a line of input"},
        {"truncated", truncated, "a truncated file"},
        {"cut in the header", header_cut, "the file ends before \"scale\""},
        {"empty", "", "not a replay"},
        {"another format", replaced(good, "orchardia replay 1", "orchardia replay 2"), "a replay of format 2"},
        {"another game version", with_field(good, "game", "0.1"), "recorded with orchardia 0.1"},
        {"another level file", with_field(good, "levels", "0123456789abcdef"), "recorded with another data.lvl"},
        {"input past the end", good + "wait 5\nkey down 505\n", "input past the end of the game"},
        {"64 MB", good + std::string(64 * 1024 * 1024, '#'), "larger than"},
    };
    const std::vector<std::string> before = folder_names(game.dir() + "/media");
    const std::string last = last_replay(game);
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(b.bytes, good);
        write_file(game.path("bad.replay"), b.bytes);
        for (const char *how : {"--replay", "--verify-replay"}) {
            TempGame::Result r = game.run({"--fast", how, game.path("bad.replay")});
            EXPECT_EQ(r.exit_code, 1) << how;
            EXPECT_NE(r.err.find(b.message), std::string::npos) << how << ": " << r.err;
            EXPECT_NE(r.err.find("bad.replay"), std::string::npos) << how << ": the message names the file";
            EXPECT_EQ(r.out, "") << how;
        }
        EXPECT_EQ(folder_names(game.dir() + "/media"), before);
        EXPECT_EQ(last_replay(game), last);
    }
}

}  // namespace
