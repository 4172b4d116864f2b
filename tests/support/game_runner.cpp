/*
 * Builds a throwaway game folder, runs the executable in it as a child process and reads back what
 * it left there. The constructor copies the executable and fills media/ with links or copies of
 * the built files. start forks the game with its output sent to two files named after the run;
 * finish waits for that process and then reads them, so both need the same name. The remaining
 * functions parse a state dump, and record the game's sound and cut it into equal windows.
 */
#include "tests/support/game_runner.h"
#include "tests/support/process.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
void copy_file(const std::string &from, const std::string &to) {
    write_file(to, read_file(from));
    // write_file is only handed the bytes, so the execute permission that execv needs is set here.
    chmod(to.c_str(), 0755);
}

// What a player's own runs leave in the build's media folder (the continue
// save, its temporary files, the preferences, the high scores) is never
// taken: each test starts from the built media alone.
bool players_file(const std::string &name) {
    // Compared as prefixes, so a name such as cont.tll.tmp is left out along with cont.tll itself.
    for (const char *prefix : {"cont.tll", "preferences.txt", "scores.txt", "last.replay", "score"})
        if (name.compare(0, std::strlen(prefix), prefix) == 0) return true;
    return false;
}

// Fills the folder to with what the folder from holds: a folder of its own
// for each folder there (the other scales' media), so that removing a file in
// the test's copy never reaches the build tree.
void fill_media(const std::string &from, const std::string &to, TempGame::Media files) {
    DIR *d = opendir(from.c_str());
    if (!d) return;
    while (dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || players_file(name)) continue;
        const std::string built = from + "/" + name, mine = to + "/" + name;
        struct stat st {};
        // stat follows links, so a link to a folder in the build also becomes a real folder here
        // and is filled entry by entry.
        if (stat(built.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            mkdir(mine.c_str(), 0755);
            fill_media(built, mine, files);
        } else if (files == TempGame::Media::copied) {
            write_file(mine, read_file(built));
        } else {
            // The link stores this path as text, and a relative one would be resolved from the
            // link's own folder, so ORCHARDIA_MEDIA has to be absolute.
            symlink(built.c_str(), mine.c_str());
        }
    }
    closedir(d);
}

void remove_tree(const std::string &path) {
    struct stat st {};
    // lstat looks at the link itself: a link to a built file or folder is unlinked below, and its
    // target is never entered.
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR *d = opendir(path.c_str())) {
            while (dirent *e = readdir(d)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") remove_tree(path + "/" + name);
            }
            closedir(d);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}
}  // namespace

TempGame::TempGame(Media files) : dir_(scratch_.dir()) {
    mkdir((dir_ + "/media").c_str(), 0755);
    copy_file(ORCHARDIA_EXE, dir_ + "/orchardia");
    std::string built = ORCHARDIA_MEDIA;
    if (!built.empty() && built.back() == '/') built.pop_back();
    fill_media(built, dir_ + "/media", files);
}

TempGame::~TempGame() = default;

void TempGame::write_media(const std::string &name, const std::string &bytes) const {
    // Without this, write_file would follow the link and overwrite the built file it points to.
    unlink(media(name).c_str());
    write_file(media(name), bytes);
}

void TempGame::remove_media(const std::string &name) const { remove_tree(media(name)); }

std::string TempGame::script(const std::string &text) const {
    // Shared by all TempGame objects of the process, so each call gets a new file (script0.txt,
    // script1.txt, ...) and earlier paths keep their text.
    static int counter = 0;
    std::string p = path("script" + std::to_string(counter++) + ".txt");
    write_file(p, text);
    return p;
}

int TempGame::start(const std::vector<std::string> &args, const std::string &name) const {
    std::string out_path = path(name + "out.txt"), err_path = path(name + "err.txt");
    pid_t pid = fork();
    if (pid == 0) {
        FILE *o = std::freopen(out_path.c_str(), "w", stdout);
        FILE *e = std::freopen(err_path.c_str(), "w", stderr);
        (void)o;
        (void)e;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<std::string> all = {dir_ + "/orchardia"};
        all.insert(all.end(), args.begin(), args.end());
        // These pointers reach into the strings of `all`, which must not change until execv has
        // run; the array ends with a null pointer, as execv requires.
        std::vector<char *> argv;
        for (std::string &a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit ends the child without running the test program's
        // exit handlers, and finish reports exit code 127.
        _exit(127);
    }
    return pid;
}

TempGame::Result TempGame::finish(int pid, const std::string &name, int timeout_seconds) const {
    Result r;
    int status = 0;
    const bool done = wait_or_kill(pid, timeout_seconds, &status);
    if (!done) {
        r.err = "timed out\n";
    }
    if (done && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    r.out = read_file(path(name + "out.txt"));
    // Appended, so a "timed out" line stays ahead of whatever the game had written before it was
    // killed.
    r.err += read_file(path(name + "err.txt"));
    return r;
}

TempGame::Result TempGame::run(const std::vector<std::string> &args, int timeout_seconds) const {
    return finish(start(args), "std", timeout_seconds);
}

Dump read_dump(const std::string &path) {
    Dump values;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);) {
        // Split at the first '=', so "a=b=c" stores "b=c" under "a". Lines without '=' are
        // skipped, and a repeated name keeps its last value.
        size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

int dump_number(const Dump &dump, const std::string &name) {
    auto it = dump.find(name);
    // std::stoi throws when the value does not start with a number.
    return it == dump.end() ? -99999 : std::stoi(it->second);
}

ProgramRun run_with_disk_audio(const TempGame &game, const std::string &script, const std::string &raw) {
    return run_program({game.path("orchardia"), "--script", game.script(script)},
                       {{"SDL_VIDEODRIVER", "dummy"},
                        {"SDL_AUDIODRIVER", "disk"},
                        {"SDL_DISKAUDIOFILE", raw.c_str()},
                        {"SDL_DISKAUDIODELAY", "20"}},
                       false, 60);
}

std::vector<std::vector<int16_t>> tenths_of_a_second(const std::string &raw) {
    // 2205 frames of two channels make 4410 values, or 8820 bytes, per window.
    const size_t window = 22050 / 10 * 2;  // stereo samples
    std::vector<std::vector<int16_t>> out;
    const size_t samples = raw.size() / 2;
    // Only full windows are kept: 20000 bytes hold 10000 values, giving windows at 0 and 4410 and
    // dropping the last 1180.
    for (size_t at = 0; at + window <= samples; at += window) {
        std::vector<int16_t> tenth(window);
        std::memcpy(tenth.data(), raw.data() + 2 * at, 2 * window);
        out.push_back(tenth);
    }
    return out;
}
