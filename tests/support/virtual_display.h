// A virtual X display (Xvfb) of its own for the tests that need a real
// window, and the game running in it in the background.
#pragma once
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// Starts Xvfb with one screen of width x height at 24 bits on a free display
// number (Xvfb -displayfd picks it); stops it when the object goes.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    bool ok() const { return !name_.empty(); }
    const std::string &name() const { return name_; }  // ":N"
    const std::string &error() const { return error_; }
    // Runs an X client (xdotool, xprop, xwininfo, import) on this display, in
    // the C.UTF-8 locale whatever the user's.
    std::string run(const std::vector<std::string> &command, int *exit_code = nullptr) const;

private:
    pid_t pid_ = -1;
    std::string name_, error_;
};

// A program started in the background with its output in a file; killed
// when the object goes if it has not ended.
class Background {
public:
    Background(const std::vector<std::string> &command, const std::map<std::string, const char *> &env);
    ~Background();
    Background(const Background &) = delete;
    Background &operator=(const Background &) = delete;

    pid_t pid() const { return pid_; }
    // Waits for the end; the exit status, or -1 when it had to be killed.
    int wait(int timeout_seconds);
    // Asks it to end (SIGTERM) and waits.
    int stop(int timeout_seconds = 10);
    std::string output() const;

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
    std::string out_path_;
};

// The tools the window tests drive the display with: xdotool, xprop,
// xwininfo, Xvfb, ImageMagick's import and the window manager openbox. Empty when all are there, else
// the missing ones (scripts/deps.sh installs them).
std::string missing_x_tools();
