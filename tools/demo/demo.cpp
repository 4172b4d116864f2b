// The title screen's demo for a game with no high scores yet: the balance
// bot plays the first levels at "medium" through the game's own code, and the
// replay the game records of it is the demo.
//
//   demo MEDIA OUT LEVELS [SKILL]   plays LEVELS levels at SKILL (medium
//                           unless given) with the media folder MEDIA (then
//                           leaves through the quit dialog, or earlier at a
//                           game over) and writes the game's replay to OUT
//   demo --check GOLDEN SKILL LEVELS MEDIA GAME   records such a game, checks
//                           it with GAME --verify-replay and compares its
//                           score with the golden games' line of that level:
//                           the bot's game recorded as a replay plays back as
//                           the golden game played
//
// The game runs in a game folder of its own whose config.tll asks for a
// display of one pixel at the build's scale: SDL clips every picture, which
// takes the drawing's cost out without changing a game value.
#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/loop.h"
#include "app/replay_file.h"
#include "app/startup.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/opponents.h"
#include "game/round.h"
#include "game/statistics.h"
#include "tools/balance/bot.h"
#include "tools/common/keyboard.h"

namespace {
// Lets go of whatever arrow the bot held, one key event a frame.
void release_arrows(Keyboard &keys, Bot &bot) {
    for (SDLKey sym : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN}) push_key(sym, false);
    keys.idle(4);
    bot.reset();
}

// A game folder of links to the built media, with a config.tll of its own;
// what play leaves in the build's folder is left out.
struct GameFolder {
    std::string dir;
    explicit GameFolder(const std::string &media) {
        char name[] = "/tmp/orchardia-demo-XXXXXX";
        if (!mkdtemp(name)) return;
        dir = name;
        mkdir((dir + "/media").c_str(), 0755);
        link_folder(media, dir + "/media");
    }
    ~GameFolder() {
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);  // the links, never what they name
    }
    static void link_folder(const std::string &from, const std::string &to) {
        DIR *d = opendir(from.c_str());
        if (!d) return;
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == ".." || name == "config.tll" || name.find(".replay") != std::string::npos ||
                name.compare(0, 8, "cont.tll") == 0 || name.compare(0, 11, "preferences") == 0 ||
                name.compare(0, 6, "scores") == 0)
                continue;
            struct stat st {};
            if (stat((from + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                mkdir((to + "/" + name).c_str(), 0755);
                link_folder(from + "/" + name, to + "/" + name);
            } else if (symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()) != 0) {
                std::perror(name.c_str());
            }
        }
        closedir(d);
    }
    std::string media(const std::string &name) const { return dir + "/media/" + name; }
};

const int demo_seed = 2027;
const int frame_limit_per_level = 25 * 60 * 5;  // five minutes a level: the bot is stuck

int play(const std::string &media, const std::string &out, int levels, int skill) {
    GameFolder folder(media);
    if (folder.dir.empty()) return 1;
    FILE *config = std::fopen(folder.media("config.tll").c_str(), "w");
    if (!config) return 1;
    std::fprintf(config, "0 %d 1 1\n", ORCHARDIA_SCALE);
    std::fclose(config);
    // Past the start picture and the sound prompt ("No"), as a player would.
    const std::string start = folder.dir + "/start.txt";
    FILE *script = std::fopen(start.c_str(), "w");
    if (!script) return 1;
    std::fputs("wait 2\nstylus down 10 10\nwait 2\nstylus up 10 10\nwait 4\n"
               "key down 39\nwait 2\nkey up 39\nwait 2\nkey down 13\nwait 2\nkey up 13\nwait 2\n", script);
    std::fclose(script);
    if (!script_load(start)) return 1;
    options.fast = true;
    fast_frames = true;
    options.has_seed = true;
    options.seed = demo_seed;
    options.scale = ORCHARDIA_SCALE;
    if (!startup(folder.dir + "/orchardia")) return 1;
    input_reset();
    event_pump_reset();
    if (!run_start_screens() || input.quit != 0) return 1;
    set_state(State::init_intro);

    Keyboard keys;
    Bot bot;
    bool chosen = false, in_play = false, bot_keys = false, leaving = false;
    for (int frame = 0; running && frame < frame_limit_per_level * levels; frame++) {
        keys.frame();
        if (StateName == "gra") in_play = true;
        if (StateName == "intro" && !chosen) {
            // "New game", the skill (the menu opens on "medium"), start level 1.
            keys.idle(40);
            keys.tap(SDLK_RETURN);
            keys.idle(20);
            if (skill == 0) keys.tap(SDLK_UP);
            if (skill == 2) keys.tap(SDLK_DOWN);
            keys.tap(SDLK_RETURN);
            keys.idle(20);
            keys.tap(SDLK_RETURN);
            chosen = true;
        } else if (StateName == "gra" && is_statistics_phase()) {
            if (bot_keys) {
                release_arrows(keys, bot);
                bot_keys = false;
            } else if (!keys.busy()) {
                keys.tap(SDLK_RETURN);
                keys.idle(30);
            }
        } else if (StateName == "gra" && substate == "" && !quit_dialog_open && level_index >= levels && !leaving) {
            // Enough levels: the quit dialog's "Yes".
            release_arrows(keys, bot);
            keys.idle(2);
            keys.tap(SDLK_F1);
            keys.idle(5);
            keys.tap(SDLK_RETURN);
            leaving = true;
        } else if (StateName == "gra" && substate == "" && !quit_dialog_open && !leaving) {
            bot.frame();
            bot_keys = true;
        } else if (StateName != "gra" && in_play) {
            break;
        }
        main_pass();
    }
    shutdown();
    Replay r;
    std::string error;
    if (!read_replay(folder.media("last.replay"), &r, &error)) {
        std::fprintf(stderr, "demo: the game left no replay: %s\n", error.c_str());
        return 1;
    }
    // The same bytes at every build: no date, the demo's own name.
    r.date.clear();
    r.name = "Demo";
    if (!write_replay(out, r, &error)) {
        std::fprintf(stderr, "demo: cannot write %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    std::printf("demo: %s: %d levels, score %d, %llu frames\n", out.c_str(), r.level - 1, r.score,
                static_cast<unsigned long long>(r.frames));
    return 0;
}


// The score of the golden games' line for this skill and level, or -1.
int golden_score(const std::string &path, const std::string &skill, int level) {
    FILE *f = std::fopen(path.c_str(), "r");
    if (!f) return -1;
    char line[256];
    int found = -1;
    while (std::fgets(line, sizeof line, f)) {
        char name[16];
        int l = 0, score = 0;
        if (std::sscanf(line, "%15s %d score %d", name, &l, &score) == 3 && skill == name && l == level) found = score;
    }
    std::fclose(f);
    return found;
}

// Runs GAME --verify-replay REPLAY with no shell between (a folder's name is
// never a command); what it prints in *out. 0 when it exits 0.
int verify(const std::string &game, const std::string &replay, std::string *out) {
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return 1;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(game.c_str(), game.c_str(), "--verify-replay", replay.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out->append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return 1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

int check(const std::string &golden, const std::string &skill, int levels, const std::string &media,
          const std::string &game) {
    char dir[] = "/tmp/orchardia-golden-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string replay = std::string(dir) + "/game.replay";
    int code = play(media, replay, levels, skill_of_word(skill));
    const int want = golden_score(golden, skill, levels);
    std::string out;
    if (code == 0) {
        code = verify(game, replay, &out);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    const std::string expected = "score " + std::to_string(want) + "\nlevel " + std::to_string(levels + 1) +
                                 "\nended as recorded\n";
    if (code != 0 || want < 0 || out != expected) {
        std::fprintf(stderr, "demo: the %s game's replay of %d levels checks as\n%sand the golden games say\n%s",
                     skill.c_str(), levels, out.c_str(), expected.c_str());
        return 1;
    }
    std::printf("demo: the %s game's replay of %d levels checks as the golden game: %s", skill.c_str(), levels,
                out.c_str());
    return 0;
}
}  // namespace

int main(int argc, char **argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 6 && args[0] == "--check" && skill_of_word(args[2]) >= 0)
        return check(args[1], args[2], std::atoi(args[3].c_str()), args[4], args[5]);
    if (args.size() == 3 || (args.size() == 4 && skill_of_word(args[3]) >= 0))
        return play(args[0], args[1], std::atoi(args[2].c_str()), args.size() == 4 ? skill_of_word(args[3]) : 1);
    std::fprintf(stderr, "usage: demo MEDIA OUT LEVELS [SKILL] | demo --check GOLDEN SKILL LEVELS MEDIA GAME\n");
    return 2;
}
