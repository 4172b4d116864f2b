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
void write_bytes(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

void copy_file(const std::string &from, const std::string &to) {
    write_bytes(to, read_file(from));
    chmod(to.c_str(), 0755);
}
}  // namespace

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TempGame::TempGame(Media files) {
    char tmpl[] = "/tmp/orchardia-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
    mkdir((dir_ + "/media").c_str(), 0755);
    copy_file(ORCHARDIA_EXE, dir_ + "/orchardia");
    if (DIR *d = opendir(ORCHARDIA_MEDIA)) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == ".." || name == "cont.tll") continue;
            const std::string built = std::string(ORCHARDIA_MEDIA) + name;
            if (files == Media::copied)
                write_bytes(media(name), read_file(built));
            else
                symlink(built.c_str(), media(name).c_str());
        }
        closedir(d);
    }
}

TempGame::~TempGame() {
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
}

void TempGame::write_media(const std::string &name, const std::string &bytes) const {
    unlink(media(name).c_str());
    write_bytes(media(name), bytes);
}

void TempGame::remove_media(const std::string &name) const { unlink(media(name).c_str()); }

std::string TempGame::script(const std::string &text) const {
    static int counter = 0;
    std::string p = path("script" + std::to_string(counter++) + ".txt");
    write_bytes(p, text);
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
