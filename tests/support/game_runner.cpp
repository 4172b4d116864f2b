#include "tests/support/game_runner.h"
#include "tests/support/process.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
void copy_file(const std::string &from, const std::string &to) {
    write_file(to, read_file(from));
    chmod(to.c_str(), 0755);
}
}  // namespace

TempGame::TempGame(Media files) : dir_(scratch_.dir()) {
    mkdir((dir_ + "/media").c_str(), 0755);
    copy_file(ORCHARDIA_EXE, dir_ + "/orchardia");
    if (DIR *d = opendir(ORCHARDIA_MEDIA)) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == ".." || name == "cont.tll") continue;
            const std::string built = std::string(ORCHARDIA_MEDIA) + name;
            if (files == Media::copied)
                write_file(media(name), read_file(built));
            else
                symlink(built.c_str(), media(name).c_str());
        }
        closedir(d);
    }
}

TempGame::~TempGame() = default;

void TempGame::write_media(const std::string &name, const std::string &bytes) const {
    unlink(media(name).c_str());
    write_file(media(name), bytes);
}

void TempGame::remove_media(const std::string &name) const { unlink(media(name).c_str()); }

std::string TempGame::script(const std::string &text) const {
    static int counter = 0;
    std::string p = path("script" + std::to_string(counter++) + ".txt");
    write_file(p, text);
    return p;
}

TempGame::Result TempGame::run(const std::vector<std::string> &args, int timeout_seconds) const {
    Result r;
    std::string out_path = path("stdout.txt"), err_path = path("stderr.txt");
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
        std::vector<char *> argv;
        for (std::string &a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    const bool done = wait_or_kill(pid, timeout_seconds, &status);
    if (!done) {
        r.err = "timed out\n";
    }
    if (done && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    r.out = read_file(out_path);
    r.err += read_file(err_path);
    return r;
}

std::map<std::string, std::string> read_dump(const std::string &path) {
    std::map<std::string, std::string> values;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}
