// Measures how hard each level is: the bot of bot.h plays every level at
// every skill many times through the real game code, and the completion
// rates, mean scores and times are printed and written as a Markdown table.
//
//   balance [-j WORKERS] [--runs N] [--first L] [--last L] [--levels FILE]
//           [--game DIR] [--out FILE]
//
// A run is one attempt at one level: a fixed seed for the random generator,
// the skill's tables, score 0 and one life (lives 0: the first touch ends the
// game), set_up_level, then the play handler from the opponents' appearance
// until the level ends. It counts as completed when the level ends by the
// exit or by the exit's countdown; it fails on a touch, or when it has not
// ended after the time limit.
//
// The game keeps its state in globals, so the runs are spread over worker
// processes, each starting the game once and playing the runs it takes from
// a shared counter. The results do not depend on how many workers there are.
#include <SDL.h>
#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/event_pump.h"
#include "app/random.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/loop.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/round.h"
#include "game/statistics.h"
#include "res/assets.h"
#include "res/audio.h"
#include "tools/balance/bot.h"

namespace {

const int frame_limit = 25 * 180;  // three minutes of play

struct RunResult {
    int done;       // 1 once the run has been played
    int completed;  // 1 when the level was completed
    int score;
    int frames;     // frames of play (level_frames)
    int timed_out;
};

struct Shared {
    std::atomic<int> next_job;
    std::atomic<int> failed_workers;
};

struct Config {
    int workers = 2;
    int runs = 50;
    int first = 1, last = 60;
    std::string levels_file;
    std::string game_dir = BALANCE_GAME_DIR;
    std::string play_dir;  // the private folder the workers start from
    std::string out = BALANCE_DEFAULT_OUT;
};

unsigned run_seed(int level, int skill, int run) {
    unsigned h = 2166136261u;
    for (int v : {level, skill, run, 0x5eed}) h = (h ^ static_cast<unsigned>(v)) * 16777619u;
    return h;
}

void stop_looping_sounds() {
    sounds[snd_statistic].Stop();
    sounds[snd_gameover].Stop();
    sounds[snd_the_end].Stop();
}

RunResult play_run(int level, int skill, int run) {
    Bot bot;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    input_reset();
    bot.reset();
    stop_looping_sounds();
    for (PuffSlot &slot : puffs) slot.frames_left = 0;
    seed_random(run_seed(level, skill, run));

    std::memcpy(kind_speed, skill_sets[skill].speed, sizeof kind_speed);
    std::memcpy(kind_chase, skill_sets[skill].chase, sizeof kind_chase);
    unlocked_levels = 5;  // no level end unlocks anything, so nothing is saved
    level_index = level - 1;
    lives = 0;
    score = 0;
    rounds_since_bonus = 0;
    quit_dialog_open = false;
    set_up_level();
    set_state(State::play, Drops::nothing);
    substate = "pokaz_enemy";

    RunResult r = {1, 0, 0, 0, 0};
    for (long frame = 0;; frame++) {
        bool playing = substate == "";
        if (playing) bot.frame();
        input_poll();
        dispatch_states();
        if (current_state() == State::the_end || (current_state() == State::play && is_statistics_phase())) {
            r.completed = 1;
            break;
        }
        if (current_state() != State::play) break;  // a touch: game over
        if (level_frames >= frame_limit) {
            r.timed_out = 1;
            break;
        }
    }
    r.score = score;
    r.frames = level_frames;
    return r;
}

// A private game folder: every media file of the built game linked, and a
// config.tll with the game's scale but a display of one pixel, so that SDL
// clips every picture the play handler draws. Drawing is nearly all of a
// frame's cost; the game code runs as it stands. Returns the folder, or an
// empty text.
std::string make_game_folder(const std::string &game_dir) {
    char dir[] = "/tmp/balance-game-XXXXXX";
    if (!mkdtemp(dir)) return "";
    std::string root = dir, media = root + "/media", from = game_dir + "/media";
    if (mkdir(media.c_str(), 0700) != 0) return "";
    DIR *d = opendir(from.c_str());
    if (!d) return "";
    int scale_value = 2;
    {
        std::ifstream config(from + "/config.tll");
        int fullscreen = 0;
        config >> fullscreen >> scale_value;
        if (!config || scale_value < 1) scale_value = 2;
    }
    bool ok = true;
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || name == "config.tll" || name == "cont.tll") continue;
        ok = ok && symlink((from + "/" + name).c_str(), (media + "/" + name).c_str()) == 0;
    }
    closedir(d);
    std::ofstream config(media + "/config.tll");
    config << "0 " << scale_value << " 1 1\n";
    if (!ok || !config) return "";
    return root;
}

void remove_game_folder(const std::string &root) {
    std::string media = root + "/media";
    if (DIR *d = opendir(media.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") unlink((media + "/" + name).c_str());
        }
        closedir(d);
    }
    rmdir(media.c_str());
    rmdir(root.c_str());
}

bool start_game(const Config &cfg) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Past the start picture and the sound prompt ("No"), as a player would.
    char script_path[] = "/tmp/balance-script-XXXXXX";
    int fd = mkstemp(script_path);
    if (fd < 0) return false;
    const char text[] =
        "wait 2\nstylus down 10 10\nwait 2\nstylus up 10 10\nwait 4\n"
        "key down 39\nwait 2\nkey up 39\nwait 2\nkey down 13\nwait 2\nkey up 13\nwait 2\n";
    bool wrote = write(fd, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1);
    close(fd);
    bool loaded = wrote && script_load(script_path);
    unlink(script_path);
    if (!loaded) return false;
    options.fast = true;
    fast_frames = true;
    options.has_seed = true;
    options.seed = 1;
    if (!startup(cfg.play_dir + "/orchardia")) return false;
    input_reset();
    event_pump_reset();
    if (!run_start_screens() || input.quit != 0) return false;
    if (!cfg.levels_file.empty()) {
        std::string path = cfg.levels_file;
        size_t slash = path.find_last_of('/');
        std::string dir = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        std::string error;
        if (!load_levels(dir.c_str(), name.c_str(), &error)) {
            std::fprintf(stderr, "balance: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

void worker(const Config &cfg, Shared *shared, RunResult *results, int jobs) {
    if (!start_game(cfg)) {
        shared->failed_workers++;
        _exit(1);
    }
    const int levels_measured = cfg.last - cfg.first + 1;
    for (;;) {
        int job = shared->next_job++;
        if (job >= jobs) break;
        // Jobs run from the last level down: the long, hard ones first.
        int run = job % cfg.runs;
        int pair = job / cfg.runs;
        int skill = pair % 3;
        int level = cfg.last - (pair / 3) % levels_measured;
        results[job] = play_run(level, skill, run);
        results[job].done = 1;
    }
    shutdown();
    _exit(0);
}

struct Cell {
    int runs = 0, completed = 0, timed_out = 0;
    double score = 0, seconds = 0;  // means over the completed runs
    double rate() const { return runs ? static_cast<double>(completed) / runs : 0; }
};

bool parse(int argc, char **argv, Config *cfg) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&](int lo, int hi, int *out) {
            if (i + 1 >= argc) return false;
            char *end;
            long v = std::strtol(argv[++i], &end, 10);
            if (*end || v < lo || v > hi) return false;
            *out = static_cast<int>(v);
            return true;
        };
        auto text = [&](std::string *out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        bool ok = a == "-j"              ? value(1, 64, &cfg->workers)
                  : a == "--runs"        ? value(1, 100000, &cfg->runs)
                  : a == "--first"       ? value(1, 100, &cfg->first)
                  : a == "--last"        ? value(1, 100, &cfg->last)
                  : a == "--levels"      ? text(&cfg->levels_file)
                  : a == "--game"        ? text(&cfg->game_dir)
                  : a == "--out"         ? text(&cfg->out)
                                         : false;
        if (!ok) return false;
    }
    return cfg->first <= cfg->last;
}

// Plays every run in worker processes that share the results through
// anonymous shared memory; false when a worker failed or a run was not played.
bool play_all_runs(const Config &cfg, std::vector<RunResult> *out, double *elapsed) {
    const int jobs = static_cast<int>(out->size());
    const size_t bytes = sizeof(Shared) + sizeof(RunResult) * static_cast<size_t>(jobs);
    void *mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) {
        std::perror("balance: mmap");
        return false;
    }
    Shared *shared = new (mem) Shared();
    shared->next_job = 0;
    shared->failed_workers = 0;
    RunResult *results = reinterpret_cast<RunResult *>(static_cast<char *>(mem) + sizeof(Shared));
    std::memset(results, 0, sizeof(RunResult) * static_cast<size_t>(jobs));

    auto t0 = std::chrono::steady_clock::now();
    std::fflush(stdout);
    std::vector<pid_t> pids;
    for (int w = 0; w < cfg.workers; w++) {
        pid_t pid = fork();
        if (pid < 0) {
            std::perror("balance: fork");
            return false;
        }
        if (pid == 0) worker(cfg, shared, results, jobs);
        pids.push_back(pid);
    }
    bool workers_ok = true;
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) workers_ok = false;
    }
    *elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (int j = 0; j < jobs; j++) {
        if (!results[j].done) workers_ok = false;
        (*out)[static_cast<size_t>(j)] = results[j];
    }
    munmap(mem, bytes);
    return workers_ok;
}

// The runs' results per level and skill (level - first) * 3 + skill.
std::vector<Cell> tally(const Config &cfg, const std::vector<RunResult> &results) {
    const int levels_measured = cfg.last - cfg.first + 1;
    std::vector<Cell> cells(static_cast<size_t>(levels_measured) * 3);
    for (size_t job = 0; job < results.size(); job++) {
        int pair = static_cast<int>(job) / cfg.runs;
        int skill = pair % 3;
        int level = cfg.last - (pair / 3) % levels_measured;
        Cell &c = cells[static_cast<size_t>(level - cfg.first) * 3 + skill];
        const RunResult &r = results[job];
        c.runs++;
        c.timed_out += r.timed_out;
        if (r.completed) {
            c.completed++;
            c.score += r.score;
            c.seconds += r.frames / 25.0;
        }
    }
    for (Cell &c : cells)
        if (c.completed) c.score /= c.completed, c.seconds /= c.completed;
    return cells;
}

// The Markdown table of every level: rate, mean score and time at each skill.
std::string level_table(const Config &cfg, const std::vector<Cell> &cells) {
    std::string table;
    char line[256];
    table += "| level | easy | score | time | medium | score | time | hard | score | time |\n";
    table += "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (int level = cfg.first; level <= cfg.last; level++) {
        std::string row = "| " + std::to_string(level) + " |";
        for (int s = 0; s < 3; s++) {
            const Cell &c = cells[static_cast<size_t>(level - cfg.first) * 3 + s];
            if (c.completed)
                std::snprintf(line, sizeof line, " %.2f | %.0f | %.1f |", c.rate(), c.score, c.seconds);
            else
                std::snprintf(line, sizeof line, " %.2f | - | - |", c.rate());
            row += line;
        }
        table += row + "\n";
    }
    return table;
}

// The completion rates summed over the ten-level stretches of levels 1-60.
struct Stretches {
    double rate[6][3] = {};
    int levels[6] = {};
};

Stretches stretches_of(const Config &cfg, const std::vector<Cell> &cells) {
    Stretches st;
    for (int level = cfg.first; level <= cfg.last; level++) {
        if (level > 60) continue;
        int k = (level - 1) / 10;
        st.levels[k]++;
        for (int s = 0; s < 3; s++) st.rate[k][s] += cells[static_cast<size_t>(level - cfg.first) * 3 + s].rate();
    }
    return st;
}

std::string stretch_table(const Stretches &st) {
    std::string summary = "| levels | easy | medium | hard |\n|---|---:|---:|---:|\n";
    char line[256];
    for (int k = 0; k < 6; k++) {
        if (!st.levels[k]) continue;
        const double n = st.levels[k];
        std::snprintf(line, sizeof line, "| %d-%d | %.3f | %.3f | %.3f |\n", k * 10 + 1, k * 10 + 10, st.rate[k][0] / n,
                      st.rate[k][1] / n, st.rate[k][2] / n);
        summary += line;
    }
    return summary;
}

// The balance targets, each "met: ..." or "NOT met: ..."; only for a
// measure of levels 1-60.
std::vector<std::string> check_targets(const Config &cfg, const std::vector<Cell> &cells, const Stretches &st) {
    std::vector<std::string> checks;
    if (cfg.first != 1 || cfg.last < 60) return checks;
    char line[256];
    auto check = [&](bool ok, const std::string &what) { checks.push_back((ok ? "met: " : "NOT met: ") + what); };
    auto rate_at = [&](int level, int s) { return cells[static_cast<size_t>(level - cfg.first) * 3 + s].rate(); };
    bool first_ok = true;
    for (int s = 0; s < 3; s++) first_ok = first_ok && rate_at(1, s) >= 0.95;
    check(first_ok, "level 1 completed in at least 95% of runs at every skill");
    bool rise_ok = true;
    std::string worst;
    for (int s = 0; s < 3; s++)
        for (int k = 1; k < 6; k++) {
            double a = st.rate[k - 1][s] / 10, b = st.rate[k][s] / 10;
            if (b - a > 0.05 + 1e-9) {
                rise_ok = false;
                std::snprintf(line, sizeof line, " (%s: %d-%d rises by %.3f)", skill_words[s], k * 10 + 1, k * 10 + 10,
                              b - a);
                worst += line;
            }
        }
    check(rise_ok, "no ten-level stretch more than 0.05 above the one before, at each skill" + worst);
    double hard_end = st.rate[5][2] / 10;
    std::snprintf(line, sizeof line, "levels 51-60 on hard completed in 5-40%% of runs (%.3f)", hard_end);
    check(hard_end >= 0.05 && hard_end <= 0.40, line);
    double easy_mid = 0, hard_mid = 0;
    for (int level = 11; level <= 40; level++) easy_mid += rate_at(level, 0), hard_mid += rate_at(level, 2);
    easy_mid /= 30, hard_mid /= 30;
    std::snprintf(line, sizeof line, "easy at least 0.15 above hard over levels 11-40 (%.3f against %.3f)", easy_mid,
                  hard_mid);
    check(easy_mid - hard_mid >= 0.15 - 1e-9, line);
    std::string never;
    for (int level = 1; level <= 60; level++)
        if (cells[static_cast<size_t>(level - cfg.first) * 3].completed == 0) never += " " + std::to_string(level);
    check(never.empty(), "every level completed at least once at easy" + (never.empty() ? "" : ":" + never));
    return checks;
}

// The Markdown file: how it was made, the method, the targets and both tables.
bool write_report(const Config &cfg, const std::string &command, int jobs, double elapsed,
                  const std::vector<std::string> &checks, const std::string &summary, const std::string &table) {
    // How the runs are made and what the bot does, kept beside the code.
    std::ifstream about(BALANCE_METHOD_FILE);
    std::string method((std::istreambuf_iterator<char>(about)), std::istreambuf_iterator<char>());
    std::ofstream out(cfg.out);
    out << "# Balance\n\n"
        << "How hard each level is, measured by a bot that plays the real game code.\n"
        << "Made with `" << command << "` (" << cfg.runs << " runs per level and skill, "
        << "levels " << cfg.first << "-" << cfg.last << "; " << jobs << " runs in " << static_cast<int>(elapsed + 0.5)
        << " s with " << cfg.workers << " workers).\n\n"
        << method << "\n"
        << "## Targets\n\n";
    for (const std::string &c : checks) out << "- " << c << "\n";
    out << "\n## Completion rate by ten-level stretch\n\n" << summary << "\n"
        << "## Each level\n\n"
        << "Rate: completed runs out of " << cfg.runs << ". Score and time (seconds of play): means over the "
        << "completed runs.\n\n"
        << table;
    if (!out) {
        std::fprintf(stderr, "balance: cannot write %s\n", cfg.out.c_str());
        return false;
    }
    std::printf("table written to %s\n", cfg.out.c_str());
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    Config cfg;
    // The command as given, for the record in the table's file.
    std::string command = "build/tools/balance/balance";
    for (int i = 1; i < argc; i++) command += std::string(" ") + argv[i];
    if (!parse(argc, argv, &cfg)) {
        std::fprintf(stderr,
                     "usage: balance [-j WORKERS] [--runs N] [--first L] [--last L] [--levels FILE] [--game DIR] "
                     "[--out FILE]\n");
        return 2;
    }
    const int jobs = (cfg.last - cfg.first + 1) * 3 * cfg.runs;
    cfg.play_dir = make_game_folder(cfg.game_dir);
    if (cfg.play_dir.empty()) {
        std::fprintf(stderr, "balance: cannot make a game folder from %s\n", cfg.game_dir.c_str());
        return 1;
    }
    std::vector<RunResult> results(static_cast<size_t>(jobs));
    double elapsed = 0;
    const bool played = play_all_runs(cfg, &results, &elapsed);
    remove_game_folder(cfg.play_dir);
    if (!played) {
        std::fprintf(stderr, "balance: a worker failed; no table written\n");
        return 1;
    }

    const std::vector<Cell> cells = tally(cfg, results);
    const std::string table = level_table(cfg, cells);
    const Stretches st = stretches_of(cfg, cells);
    const std::string summary = stretch_table(st);
    const std::vector<std::string> checks = check_targets(cfg, cells, st);
    std::printf("%s\n%s\n", table.c_str(), summary.c_str());
    for (const std::string &c : checks) std::printf("%s\n", c.c_str());
    int timed_out = 0;
    for (const Cell &c : cells) timed_out += c.timed_out;
    std::printf("%d runs (%d out of time) by %d workers in %.1f s\n", jobs, timed_out, cfg.workers, elapsed);
    if (!cfg.out.empty() && !write_report(cfg, command, jobs, elapsed, checks, summary, table)) return 1;
    return 0;
}
