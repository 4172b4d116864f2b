// The golden games: one whole game at each skill, from the menus through all
// sixty levels, played by the balance bot with a fixed seed, and a line of
// results for every level (score, steps, frames of play, lives, exit bonus).
// The committed file tests/golden/games.txt holds the lines as the game plays
// today; the suite plays each skill again and compares, so that any change of
// the rules, the opponents, the levels or the bot shows as the first level
// whose figures moved.
//
//   golden --check FILE SKILL   plays SKILL's game, compares with FILE's lines
//   golden --write FILE         plays the three games and writes FILE
//   golden SKILL                plays SKILL's game and prints its lines
//
// Each game runs in a game folder of its own whose config.tll asks for a
// display of one pixel (as the balance does): SDL clips every picture, which
// takes the drawing's cost out without changing a game value.
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/loop.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/round.h"
#include "game/statistics.h"
#include "tests/support/game_runner.h"
#include "tools/balance/bot.h"
#include "tools/common/keyboard.h"

namespace {

const int game_seed = 2027;
const int level_frame_limit = 25 * 600;  // ten minutes of play: the bot is stuck
const int levels_in_a_game = 60;

struct Game {
    std::string lines;  // one per level played
    std::string error;  // why the game stopped early; empty when it reached the end
};

// What the level that just ended leaves behind, before the statistics count
// the bonus life. `given` counts the lives the harness gave (see play_game).
std::string level_line(int skill, int level, int given) {
    char line[160];
    std::snprintf(line, sizeof line, "%-6s %2d  score %6d  steps %4d  frames %5d  lives %2d  bonus %3d  given %2d\n",
                  skill_words[skill], level, score, level_steps, level_frames, lives, exit_countdown, given);
    return line;
}

// Presses through the menus: "New game", the skill (the menu starts on
// medium), start level 1.
void choose_new_game(Keyboard &keys, int skill) {
    keys.tap(SDLK_RETURN);
    keys.idle(20);
    if (skill == 0) keys.tap(SDLK_UP);
    if (skill == 2) keys.tap(SDLK_DOWN);
    keys.tap(SDLK_RETURN);
    keys.idle(20);
    keys.tap(SDLK_RETURN);
}

Game play_game(int skill) {
    Game g;
    TempGame folder;
    folder.write_media("config.tll", "0 " + std::to_string(ORCHARDIA_TEST_SCALE) + " 1 1\n");
    // Past the start picture and the sound prompt ("No"), as a player would.
    const std::string start = folder.script(
        "wait 2\nstylus down 10 10\nwait 2\nstylus up 10 10\nwait 4\n"
        "key down 39\nwait 2\nkey up 39\nwait 2\nkey down 13\nwait 2\nkey up 13\nwait 2\n");
    if (!script_load(start)) return {"", "the start script does not load"};
    options.fast = true;
    fast_frames = true;
    options.has_seed = true;
    options.seed = game_seed;
    options.scale = ORCHARDIA_TEST_SCALE;  // whatever the desktop's size
    if (!startup(folder.path("orchardia"))) return {"", "the game does not start"};
    input_reset();
    event_pump_reset();
    if (!run_start_screens() || input.quit != 0) {
        shutdown();
        return {"", "the start screens do not end"};
    }
    set_state(State::init_intro, Drops::nothing);

    Keyboard keys;
    Bot bot;
    bool chosen = false, in_play = false, bot_keys = false;
    int given = 0;
    while (running && g.error.empty()) {
        keys.frame();
        if (current_state() == State::play) in_play = true;
        if (current_state() == State::intro && !chosen) {
            keys.idle(40);
            choose_new_game(keys, skill);
            chosen = true;
        } else if (current_state() == State::play && is_statistics_phase()) {
            if (bot_keys) {
                bot.release();
                bot_keys = false;
            } else if (!keys.busy()) {
                keys.tap(SDLK_RETURN);
                keys.idle(30);
            }
        } else if (current_state() == State::play && substate == "" && !quit_dialog_open) {
            // The bot cannot finish sixty levels on its own at every skill: the
            // last life is topped up (and counted) so that every level is reached.
            if (lives == 0) {
                lives = 1;
                given++;
            }
            bot.frame();
            bot_keys = true;
        } else if (current_state() != State::play && in_play) {
            g.error = "the game left play for \"" + StateName + "\"";
            break;
        }
        const int level = level_index;
        main_pass();
        if (in_play && level_index != level) {
            g.lines += level_line(skill, level + 1, given);
            if (level_index == levels_in_a_game) break;
        } else if (level_frames > level_frame_limit) {
            g.error = "level " + std::to_string(level + 1) + " does not end";
        }
    }
    if (g.error.empty() && level_index != levels_in_a_game) g.error = "the game stopped before the end";
    shutdown();
    return g;
}

std::string read_text(const std::string &path, bool *ok) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    *ok = static_cast<bool>(in);
    return text.str();
}

// The expected file's lines of one skill, comments left out.
std::vector<std::string> lines_of(const std::string &text, const std::string &skill) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line.compare(0, skill.size() + 1, skill + " ") == 0) out.push_back(line);
    }
    return out;
}

int check(const std::string &path, int skill) {
    bool ok = false;
    const std::string expected_text = read_text(path, &ok);
    if (!ok) {
        std::fprintf(stderr, "golden: cannot read %s\n", path.c_str());
        return 1;
    }
    const std::vector<std::string> expected = lines_of(expected_text, skill_words[skill]);
    const Game g = play_game(skill);
    const std::vector<std::string> played = lines_of(g.lines, skill_words[skill]);
    int faults = 0;
    if (!g.error.empty()) {
        std::fprintf(stderr, "golden: %s game: %s\n", skill_words[skill], g.error.c_str());
        faults++;
    }
    if (expected.size() != static_cast<size_t>(levels_in_a_game)) {
        std::fprintf(stderr, "golden: %s holds %zu lines for %s, not %d\n", path.c_str(), expected.size(),
                     skill_words[skill], levels_in_a_game);
        faults++;
    }
    for (size_t i = 0; i < expected.size() || i < played.size(); i++) {
        const std::string want = i < expected.size() ? expected[i] : "(none)";
        const std::string got = i < played.size() ? played[i] : "(none)";
        if (want == got) continue;
        // The first level that differs is the one to look at; later ones follow from it.
        std::fprintf(stderr, "golden: the %s game differs first at level %zu\n  expected: %s\n  played:   %s\n",
                     skill_words[skill], i + 1, want.c_str(), got.c_str());
        faults++;
        break;
    }
    if (!faults) {
        std::printf("golden: the %s game plays as %s says\n", skill_words[skill], path.c_str());
        return 0;
    }
    std::fprintf(stderr, "golden: the %s game as played:\n%s", skill_words[skill], g.lines.c_str());
    std::fprintf(stderr, "golden: if the change of behaviour is meant, remake the file: "
                         "cmake --build build --target golden_games\n");
    return 1;
}

// Plays the three games at once, each in a process of its own (the game keeps
// its state in globals), and writes their lines in skill order.
int write(const std::string &path) {
    int pipes[3][2];
    pid_t pids[3];
    for (int s = 0; s < 3; s++) {
        if (pipe(pipes[s]) != 0) return 1;
        std::fflush(nullptr);
        pids[s] = fork();
        if (pids[s] < 0) return 1;
        if (pids[s] == 0) {
            close(pipes[s][0]);
            const Game g = play_game(s);
            const std::string out = g.error.empty() ? g.lines : "error " + g.error + "\n";
            size_t done = 0;
            while (done < out.size()) {
                ssize_t n = ::write(pipes[s][1], out.data() + done, out.size() - done);
                if (n <= 0) _exit(1);
                done += static_cast<size_t>(n);
            }
            _exit(g.error.empty() ? 0 : 1);
        }
        close(pipes[s][1]);
    }
    std::string text =
        "# The golden games: a whole game at each skill from level 1, played by the balance bot\n"
        "# (tools/golden). One line per level as it ends: the score so far, the level's steps\n"
        "# and frames of play, the lives left (before a bonus life), the exit's frames left\n"
        "# (the bonus the statistics show) and the lives the bot was given when it had none.\n"
        "# Remade by: cmake --build build --target golden_games\n";
    bool ok = true;
    for (int s = 0; s < 3; s++) {
        std::string part;
        char buffer[4096];
        for (ssize_t n; (n = read(pipes[s][0], buffer, sizeof buffer)) > 0;)
            part.append(buffer, static_cast<size_t>(n));
        close(pipes[s][0]);
        int status = 0;
        waitpid(pids[s], &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "golden: the %s game failed: %s", skill_words[s], part.c_str());
            ok = false;
        }
        text += part;
    }
    if (!ok) return 1;
    std::ofstream out(path);
    out << text;
    if (!out) {
        std::fprintf(stderr, "golden: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("golden: %s written\n", path.c_str());
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--check" && skill_of_word(args[2]) >= 0) return check(args[1], skill_of_word(args[2]));
    if (args.size() == 2 && args[0] == "--write") return write(args[1]);
    if (args.size() == 1 && skill_of_word(args[0]) >= 0) {
        const Game g = play_game(skill_of_word(args[0]));
        std::fputs(g.lines.c_str(), stdout);
        if (!g.error.empty()) std::fprintf(stderr, "golden: %s\n", g.error.c_str());
        return g.error.empty() ? 0 : 1;
    }
    std::fprintf(stderr, "usage: golden --check FILE SKILL | golden --write FILE | golden SKILL "
                         "(SKILL: easy, medium or hard)\n");
    return 2;
}
