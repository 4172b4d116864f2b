/*
 * Runs helper processes for window tests: an X server that lives as long as its VirtualDisplay,
 * and programs whose output goes to a scratch file. Both classes fork in the constructor and end
 * the child in the destructor, with wait_or_kill collecting it. A failed start does not throw:
 * VirtualDisplay leaves its name empty and sets an error, while Background reports -1 from wait.
 */
#include "tests/support/virtual_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/game_runner.h"
#include "tests/support/process.h"

VirtualDisplay::VirtualDisplay(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "pipe failed";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char *>(nullptr));
        // Reached only when exec fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // The parent must close its write end, or the read below would never see end of file if Xvfb
    // dies without writing a number.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        error_ = "fork failed";
        return;
    }
    // Xvfb writes the display number once it accepts clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        error_ = "Xvfb did not start (Debian package xvfb)";
        int status;
        wait_or_kill(pid_, 5, &status);
        // The child is already collected, so the destructor must not signal this pid again.
        pid_ = -1;
        return;
    }
    // A reply of "99" and a newline gives ":99".
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    wait_or_kill(pid_, 10, &status);
}

std::string VirtualDisplay::run(const std::vector<std::string> &command, int *exit_code) const {
    // The X tools print texts in UTF-8 whatever the user's locale: in the C
    // locale xprop would escape every byte above 127 of a window's title.
    ProgramRun r = run_program(command, {{"DISPLAY", name_.c_str()}, {"LC_ALL", "C.UTF-8"}}, false, 60);
    if (exit_code) *exit_code = r.exit_code;
    return r.output;
}

Background::Background(const std::vector<std::string> &command, const std::map<std::string, const char *> &env) {
    char tmpl[] = "/tmp/orchardia-bg-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) return;
    out_path_ = tmpl;
    pid_ = fork();
    if (pid_ == 0) {
        // Both descriptors share one file offset, so standard output and error follow each other
        // instead of overwriting.
        dup2(fd, 1);
        dup2(fd, 2);
        exec_command(command, env);
        _exit(127);
    }
    close(fd);
}

Background::~Background() {
    if (pid_ > 0 && !ended_) stop(5);
    if (!out_path_.empty()) unlink(out_path_.c_str());
}

// The first call settles the result, since the child has then ended or been killed; later calls
// return the stored status. Death by a signal also gives -1, so a program that does not handle the
// SIGTERM from stop yields -1, not 0.
int Background::wait(int timeout_seconds) {
    if (pid_ <= 0) return -1;
    if (!ended_) {
        int status = 0;
        const bool done = wait_or_kill(pid_, timeout_seconds, &status);
        ended_ = true;
        status_ = done && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return status_;
}

int Background::stop(int timeout_seconds) {
    if (pid_ > 0 && !ended_) kill(pid_, SIGTERM);
    return wait(timeout_seconds);
}

std::string Background::output() const { return out_path_.empty() ? std::string() : read_file(out_path_); }

std::string missing_x_tools() {
    std::string missing;
    for (const char *tool : {"Xvfb", "xdotool", "xprop", "xwininfo", "import", "openbox"}) {
        const std::string check = std::string("command -v ") + tool + " >/dev/null 2>&1";
        if (std::system(check.c_str()) != 0) missing += std::string(missing.empty() ? "" : ", ") + tool;
    }
    return missing;
}
