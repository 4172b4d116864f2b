/*
 * Runs child processes for tests and limits how long they may take. run_program gathers a
 * command's output in a temporary file, while run_copies_at_once forks the test process itself and
 * releases the copies together. Both leave the waiting to wait_or_kill. exec_command belongs in a
 * child, since it changes the environment and replaces the running program.
 */
#include "tests/support/process.h"

#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/game_runner.h"

bool wait_or_kill(pid_t pid, int timeout_seconds, int *status) {
    // Polls every 10 ms, so 60 seconds means 6000 tries; a timeout of 0 kills at once.
    for (int i = 0; i < timeout_seconds * 100; i++) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    // Collects the killed child so that no zombie is left.
    waitpid(pid, status, 0);
    return false;
}

void exec_command(const std::vector<std::string> &command, const std::map<std::string, const char *> &env) {
    for (const auto &[name, value] : env) {
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    std::vector<std::string> args = command;
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Returns only on failure, which the caller has to handle.
    execvp(argv[0], argv.data());
}

ProgramRun run_program(const std::vector<std::string> &command, const std::map<std::string, const char *> &env,
                       bool unprivileged, int timeout_seconds) {
    ProgramRun r;
    char out_template[] = "/tmp/orchardia-run-XXXXXX";
    int fd = mkstemp(out_template);
    if (fd < 0) {
        r.output = "cannot make a temporary file\n";
        return r;
    }
    pid_t pid = fork();
    if (pid == 0) {
        if (dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(126);
        if (unprivileged && getuid() == 0) {
            passwd *nobody = getpwnam("nobody");
            // The group goes first: once setuid has given up root, setgid would be refused.
            if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(125);
        }
        exec_command(command, env);
        std::fprintf(stderr, "cannot run %s\n", command[0].c_str());
        _exit(127);
    }
    close(fd);
    int status = 0;
    const bool done = wait_or_kill(pid, timeout_seconds, &status);
    if (!done) {
        r.output = "timed out\n";
    }
    if (done && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    r.output += read_file(out_template);
    unlink(out_template);
    return r;
}

bool give_to_nobody(const std::string &path) {
    passwd *nobody = getpwnam("nobody");
    return nobody && chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
}

bool run_copies_at_once(int copies, const std::function<void(int)> &copy) {
    int go[2];
    if (pipe(go) != 0) return false;
    std::vector<pid_t> children;
    for (int c = 0; c < copies; ++c) {
        const pid_t pid = fork();
        if (pid == 0) {
            // While a copy held its own write end open, its read below would never see the end of
            // the pipe.
            close(go[1]);
            char byte;
            (void)!read(go[0], &byte, 1);  // all start together when the pipe closes
            copy(c);
            _exit(0);
        }
        if (pid > 0) children.push_back(pid);
    }
    close(go[0]);
    // Closes the last write end, which lets every waiting read return.
    close(go[1]);
    // A failed fork makes the answer false, but the copies that did start are still released and
    // waited for.
    bool all = children.size() == static_cast<size_t>(copies);
    for (pid_t pid : children) {
        int status = 0;
        if (!wait_or_kill(pid, 30, &status)) all = false;
    }
    return all;
}
