// Command-line options and the scripted input used by tests and demos.
#pragma once
#include <string>

struct Options {
    bool fast = false;
    bool has_seed = false;
    unsigned seed = 0;
    std::string script;
    bool fullscreen = false;
    int scale = 0;  // --scale N (1-4); 0 when not given
    std::string replay;         // --replay FILE
    std::string verify_replay;  // --verify-replay FILE
    // A picture of one pixel: SDL clips every drawing, which takes its cost
    // out without changing a game value (a replay checked without taps).
    bool tiny_picture = false;
};
extern Options options;

// Parses argv into options. Returns -1 to go on, otherwise the exit code
// (0 after --help or --version, 2 after a usage error).
int parse_options(int argc, char **argv);

// Reads and checks the whole script. On a bad line writes a message naming
// the file and line to standard error and returns false.
bool script_load(const std::string &path);
// Runs the script's lines up to the next wait; called at the start of every input poll.
void script_before_poll();
// How many input polls (frames) have run since the script was loaded.
unsigned long long input_polls();

// The codes of the SDL user events that a script's key and stylus lines push
// and the event pump decodes: a key carries its handheld code in data1, a tap
// its picture position in data1 and data2.
enum ScriptedEvent : int {
    scripted_key_down = 1,
    scripted_key_up = 2,
    scripted_stylus_down = 3,
    scripted_stylus_up = 4,
};

// Writes every dumped global as name=value lines.
void write_dump(const char *path);
