// Runs any program with changes to its environment and collects its output;
// runs copies of this process side by side.
#pragma once
#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct ProgramRun {
    int exit_code = -1;  // -1 when killed by a signal or timed out
    std::string output;  // standard output and standard error together
};

// Runs `command` (the program is looked up on PATH) with these environment
// changes (a null value unsets the variable). As root with `unprivileged` it
// runs as "nobody", for whom a tree without write permission is really
// read-only. Killed after `timeout_seconds`.
ProgramRun run_program(const std::vector<std::string> &command, const std::map<std::string, const char *> &env = {},
                       bool unprivileged = false, int timeout_seconds = 120);

// In a child after fork: makes the environment changes (as run_program
// takes them) and runs `command` in its place. Returns only when the program
// could not be started.
void exec_command(const std::vector<std::string> &command, const std::map<std::string, const char *> &env);

// Makes the file or folder belong to "nobody", the user an `unprivileged`
// run runs as; false when that fails.
bool give_to_nobody(const std::string &path);

// Waits for the child `pid` to end, for at most `timeout_seconds`; after that
// kills it. True when it ended by itself; `status` as waitpid gives it.
bool wait_or_kill(pid_t pid, int timeout_seconds, int *status);

// Forks `copies` children that all start together and each run `copy` with
// its number (0 to copies - 1), as copies of the game started at the same
// moment; waits for them, at most 30 s each. True when every child started
// and ended by itself.
bool run_copies_at_once(int copies, const std::function<void(int)> &copy);
