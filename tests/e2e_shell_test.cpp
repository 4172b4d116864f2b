// The real executable, driven headless by scripts: options, script errors,
// the quit request and the dumped start-up state; the script reader on
// damaged scripts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/automation.h"
#include "tests/support/damage.h"
#include "tests/support/game_runner.h"
#include "tests/support/process.h"

TEST(Options, HelpVersionAndUsageErrors) {
    // Asked-for text goes to standard output with status 0. Usage errors go to standard error with
    // status 2 and leave standard output empty, so a caller can tell them apart.
    TempGame game;
    TempGame::Result help = game.run({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("usage: orchardia"), std::string::npos);

    TempGame::Result version = game.run({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_NE(version.out.find("orchardia "), std::string::npos);

    // The cases cover an unknown option, a missing value, a value that is no number, a negative
    // seed, scales of 0 and 5, and a stray argument.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--bogus"},
                                         {"--seed"},
                                         {"--seed", "x12"},
                                         {"--seed", "-1"},
                                         {"--script"},
                                         {"--scale", "0"},
                                         {"--scale", "5"},
                                         {"--scale"},
                                         {"extra"}}) {
        TempGame::Result r = game.run(bad);
        EXPECT_EQ(r.exit_code, 2) << bad[0];
        EXPECT_NE(r.err.find("usage: orchardia"), std::string::npos) << bad[0];
        EXPECT_EQ(r.out, "") << bad[0];
    }
}

TEST(Script, BadLineStopsBeforeTheWindowOpens) {
    TempGame game;
    const char *bad_scripts[] = {
        "wait 2\n# a comment\n\nwiat 3\n",
        "wait 2\n# a comment\n\nwait -1\n",
        "wait 2\n# a comment\n\nkey sideways 13\n",
        "wait 2\n# a comment\n\nkey down 1000\n",
        "wait 2\n# a comment\n\nstylus down 10\n",
        "wait 2\n# a comment\n\ndump\n",
        "wait 2\n# a comment\n\nquit now\n",
    };
    for (const char *text : bad_scripts) {
        std::string path = game.script(text);
        TempGame::Result r = game.run({"--fast", "--script", path});
        EXPECT_EQ(r.exit_code, 2) << text;
        EXPECT_NE(r.err.find(path + ":4:"), std::string::npos) << text << r.err;
    }
    TempGame::Result missing = game.run({"--script", game.path("no-such-script")});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_NE(missing.err.find("no-such-script"), std::string::npos);
}

TEST(Script, QuitEndsTheRunAndDumpShowsTheShell) {
    TempGame game;
    std::string dump = game.path("start.dump");
    std::string script = game.script("wait 3\ndump " + dump + "\nquit\n");
    TempGame::Result r = game.run({"--fast", "--seed", "7", "--script", script});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto d = read_dump(dump);
    EXPECT_EQ(d["running"], "1");
    EXPECT_EQ(d["fps"], "25");
    // The scale comes from the build's test setting, and the screen is 240 by 320 times that: a
    // scale of 2 gives 480 by 640.
    EXPECT_EQ(d["scale"], std::to_string(ORCHARDIA_TEST_SCALE));
    EXPECT_EQ(d["screen_width"], std::to_string(240 * ORCHARDIA_TEST_SCALE));
    EXPECT_EQ(d["screen_height"], std::to_string(320 * ORCHARDIA_TEST_SCALE));
    EXPECT_EQ(d["rotate_keys"], "0");
    EXPECT_EQ(d["media_dir"], game.dir() + "/media/");
    EXPECT_EQ(d["input.hold_off_frames"], "12");
    EXPECT_EQ(d["input.quit"], "0");
    // The script presses nothing, so the record still holds its starting value of 0.
    EXPECT_EQ(d["input.last_key_down"], "0");
}

TEST(Script, KeysAndStylusReachTheInputRecord) {
    TempGame game;
    std::string dump = game.path("keys.dump");
    // The right key ends the start picture; the prompt's first poll sees it.
    std::string script = game.script("key down 39\nwait 1\ndump " + dump + "\nquit\n");
    TempGame::Result r = game.run({"--fast", "--script", script});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto d = read_dump(dump);
    // The record holds the game's own code for the key, 502, and not the 39 written in the script.
    EXPECT_EQ(d["input.last_key_down"], "502");
    EXPECT_EQ(d["input.stylus_down"], "0");
}

// SDL's event queue holds 127 events: a script with more events between two
// waits feeds the rest over the following frames, in order, and its quit
// always ends the run.
TEST(Script, MoreEventsThanTheQueueHoldsAllArriveAndQuitEnds) {
    TempGame game;
    std::string flood;
    // Each round adds two events, so the flood is 400 long, more than three times what the queue
    // holds. It uses key 200 only, which leaves key 39 recognisable as the last to arrive.
    for (int i = 0; i < 200; ++i) flood += "key down 200\nkey up 200\n";
    const std::string dump = game.path("flood.dump");
    struct Case {
        const char *what;
        std::string script;
    } cases[] = {
        {"quit right after the flood", flood + "quit\n"},
        {"a last key after the flood", flood + "key down 39\nkey up 39\nwait 500\ndump " + dump + "\nquit\n"},
    };
    for (const Case &c : cases) {
        TempGame::Result r = game.run({"--fast", "--script", game.script(c.script)}, 60);
        EXPECT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
    }
    // Only the second case writes this dump. Had the events been reordered or dropped, the record
    // would show another key here.
    EXPECT_EQ(read_dump(dump)["input.last_key_up"], "502") << "the key after 400 others arrived";
}

// A script that is not a regular file would never run as written: refused
// with status 2 before the window opens, without waiting for a FIFO's writer.
TEST(Script, AFolderAFifoOrADeviceIsRefusedWithStatusTwo) {
    TempGame game;
    const std::string fifo = game.path("fifo"), folder = game.path("folder");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // Nobody opens the FIFO for writing, so a plain blocking open would hang, and /dev/zero would
    // deliver bytes without end. Both must be refused by file type, before any reading.
    for (const std::string &path : {folder, fifo, std::string("/dev/zero")}) {
        TempGame::Result r = game.run({"--fast", "--script", path}, 20);
        EXPECT_EQ(r.exit_code, 2) << path << ": " << r.err;
        // rfind with position 0 tests that the message starts with this text. It names no line,
        // since no line was read.
        EXPECT_EQ(r.err.rfind(path + ": cannot be read: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    }
}

// A dump or a shot that cannot be written says so: to a full device, a FIFO
// (never waited for), a folder, or a disk that fills up during the write.
TEST(Script, DumpAndShotThatCannotBeWrittenSaySo) {
    TempGame game;
    const std::string fifo = game.path("fifo"), folder = game.path("folder");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    struct Case {
        std::string path;
        const char *reason;
    } cases[] = {{"/dev/full", "a device, not a regular file"},
                 {fifo, "a FIFO, not a regular file"},
                 {folder, "a folder, not a regular file"}};
    for (const Case &c : cases) {
        const std::string script = game.script("wait 2\ndump " + c.path + "\nshot " + c.path + "\nquit\n");
        TempGame::Result r = game.run({"--fast", "--script", script}, 20);
        // A failed dump or shot does not stop the script: the shot is still tried after the dump,
        // and quit ends the run with status 0.
        EXPECT_EQ(r.exit_code, 0) << c.path << ": " << r.err;
        EXPECT_NE(r.err.find("dump: cannot write " + c.path + ": " + c.reason), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("shot: cannot write " + c.path + ": " + c.reason), std::string::npos) << r.err;
    }
    // A file size limit of 4 KB stands for a disk that fills up: the dump
    // (some 10 KB) and the shot fail part-way.
    const std::string dump = game.path("d.txt"), shot = game.path("s.bmp");
    const std::string script = game.script("wait 2\ndump " + dump + "\nshot " + shot + "\nquit\n");
    // In sh, ulimit -f counts blocks of 512 bytes: 8 * 512 = 4096. Writing past the limit raises
    // SIGXFSZ, which would kill the game. The trap ignores that signal, exec passes the setting
    // on, and the write fails with "File too large" instead. exec also makes the exit status the
    // game's own.
    ProgramRun r = run_program({"sh", "-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" --fast --script \"$1\" 2>&1",
                                game.path("orchardia"), script},
                               {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("dump: cannot write " + dump + ": File too large"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("shot: cannot write " + shot + ": File too large"), std::string::npos) << r.output;
}

TEST(Settings, MissingConfigFallsBackWithAMessage) {
    TempGame game;
    game.remove_media("config.tll");
    std::string dump = game.path("cfg.dump");
    std::string script = game.script("dump " + dump + "\nquit\n");
    TempGame::Result r = game.run({"--fast", "--script", script});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find(game.media("config.tll")), std::string::npos) << r.err;
    auto d = read_dump(dump);
    // Without the file the scale is 2 whatever the build's test setting is, and the screen
    // follows: 240 * 2 = 480 and 320 * 2 = 640.
    EXPECT_EQ(d["scale"], "2");
    EXPECT_EQ(d["screen_width"], "480");
    EXPECT_EQ(d["screen_height"], "640");
}

// A start-up that cannot go on says why and ends with status 1, before any
// screen of the game is shown.
TEST(StartUp, ThatCannotGoOnEndsWithStatusOne) {
    struct Case {
        const char *what;
        const char *driver;   // SDL_VIDEODRIVER, null: none chosen
        const char *removed;  // a media file taken away, or null
        const char *message;
        const char *display = nullptr;  // DISPLAY
    };
    const Case cases[] = {
        {"no such video driver", "no_such_driver", nullptr, "video mode"},
        {"the X11 driver without a display", "x11", nullptr, "video mode"},
        {"no picture pack index", "dummy", "gfx.def", "Couldn't load "},
        {"no sound pack index", "dummy", "msx.def", "Couldn't load "},
        // No driver chosen: only drivers that show a window are tried, never
        // one that draws the game as text in the terminal.
        {"no driver chosen, no display", nullptr, nullptr,
         "Couldn't initialize SDL_VIDEO (tried twice): no video driver that shows a window started (x11: No "
         "available video device (DISPLAY is not set)"},
        {"no driver chosen, a display that names no server", nullptr, nullptr,
         "Couldn't initialize SDL_VIDEO (tried twice): no video driver that shows a window started (x11: No "
         "available video device with DISPLAY=:4242", ":4242"},
    };
    for (const Case &c : cases) {
        TempGame game;
        if (c.removed) game.remove_media(c.removed);
        const std::string script = game.script("wait 2\nstylus down 5 5\nwait 2\nstylus up 5 5\nwait 50\nquit\n");
        ProgramRun r = run_program({game.path("orchardia"), "--fast", "--script", script},
                                   {{"SDL_VIDEODRIVER", c.driver}, {"SDL_AUDIODRIVER", "dummy"}, {"DISPLAY", c.display},
                                    {"WAYLAND_DISPLAY", nullptr}});
        EXPECT_EQ(r.exit_code, 1) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << ": " << r.output;
        if (c.removed) {
            EXPECT_NE(r.output.find(game.media(c.removed)), std::string::npos) << c.what;
        }
    }
}

namespace {

TEST(ScriptReader, DamagedOrCutScriptsAreTakenOrRefusedNamingTheFileAndLine) {
    ScratchDir dir;
    const std::string good = "# demo\nwait 5\nkey down 39\nstylus down 10 20\nwait 1\nkey up 39\ndump d.txt\nquit\n";
    // The two positions point at the 5 of "wait 5" and at the word "down", the number and the word
    // to be damaged.
    std::vector<DamagedFile> cases = damage(good, good.find("5"), good.find("down"));
    // n runs up to good.size() itself, so the last case is the whole script, which must be
    // accepted.
    for (size_t n = 0; n <= good.size(); n++) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    const std::string path = dir.file("s.txt");
    for (const DamagedFile &c : cases) {
        write_or_remove(dir, "s.txt", c);
        ReaderOutcome o = run_reader([&] { return script_load(path); });
        // These kinds must be refused. Others, such as most cuts, may go either way, as a
        // shortened line can still be valid; then only the form of the outcome is checked.
        if (c.what == "missing" || c.what == "binary junk" || c.what == "non-number" || c.what == "huge number" ||
            c.what == "negative number" || c.what == "over-long word" || c.what == "over-long number") {
            EXPECT_FALSE(o.accepted) << c.what;
        }
        if (c.what == "empty" || c.what == "cut at " + std::to_string(good.size())) {
            EXPECT_TRUE(o.accepted) << c.what << ": " << o.message;
        }
        if (o.accepted) {
            EXPECT_EQ(o.message, "") << c.what;
            continue;
        }
        ASSERT_EQ(o.message.rfind(path + ":", 0), 0u) << c.what << ": " << o.message;
        if (c.what.rfind("cut at ", 0) == 0) {
            // Only the last line of a cut script can be damaged.
            size_t n = std::stoul(c.what.substr(7));
            std::string line = std::to_string(1 + std::count(good.begin(), good.begin() + n, '\n'));
            EXPECT_EQ(o.message.rfind(path + ":" + line + ":", 0), 0u) << c.what << ": " << o.message;
        }
    }
    // /dev/null reads as an empty script. The call only has to return; its result is not looked
    // at.
    script_load("/dev/null");
}

}  // namespace
