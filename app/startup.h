// Start-up and shutdown of the program.
#pragma once
#include <string>

// Parses the options, loads the script and sets the switches they give (fast
// frames, full screen), for either entry. -1 to go on, otherwise the exit
// status (0 after --help or --version, 2 after a usage or script error).
int take_options(int argc, char **argv);

// The start of the game as one sequence of steps, from start-up to the main
// menu, that both entries run: the desktop in a loop (start_game), the web
// page a pass per animation frame (begin_start, then start_pass each frame).
// startup: paths, settings, video, seed and frame timer, the input reset;
// start_picture: the pack indexes and the start picture; wait_for_user: the
// start picture until a key or a tap (the quit request skips to menu);
// loading: the loading picture while load_assets runs; sound_prompt: the
// sound question until answered; menu: enter_menu.
enum class StartStep { startup, start_picture, wait_for_user, loading, sound_prompt, menu, done };
enum class StartResult { wait, done, failed };
// The whole sequence, a frame's wait wherever a step waits for input. False,
// with the message written, when the game cannot go on.
bool start_game(const std::string &executable_path);
// Sets the sequence at its first step, for the executable at this path.
void begin_start(const std::string &executable_path);
// Runs the sequence up to its next wait for input (wait: the caller waits a
// frame and calls again), to its end (done: the menu entered or the quit
// request honoured) or to a failure (failed: the message is written, the game
// cannot go on). `entered`, when given, is told of each step the sequence
// moves to, done included.
StartResult start_pass(void (*entered)(StartStep) = nullptr);
// For the web page, whose media arrive after its start picture: with `ready`
// set, the loading step shows its picture and then waits, a frame at a time,
// until ready() says the files it loads are there, and reads the pack
// indexes again before loading. The desktop sets none.
void set_media_ready(bool (*ready)());

// Paths, settings, video, random seed, frame timer; sets running. False, with
// the message written, when no video mode can be set: the game cannot go on.
bool startup(const std::string &executable_path);
// Takes what the preferences hold: the sound levels, full screen, the bindings.
void take_preferences();
// The steps from start_picture to sound_prompt, for the tools that drive the
// game in-process: the pack indexes, the start picture until a key or a tap,
// the loading picture while load_assets runs, then the sound prompt. Stops
// early, returning true, on the quit request. False, with the message written,
// when the game cannot go on (an index or the level file cannot be read, or
// the display was lost).
bool run_start_screens();
// After the start screens: the main menu, or the quit request honoured; a
// continue save is read.
void enter_menu();
// The "Enable Sound?" question, asked until a key or a tap answers it (or
// the quit request arrives).
void sound_prompt();
// Frees the display and the back buffers and shuts SDL down.
void shutdown();

// Room a window leaves on the desktop's height for a title bar and a panel.
constexpr int window_room = 80;

// The scale the game runs at and the zoom of its first window.
struct ScaleChoice {
    int scale;
    int zoom;
};
// asked: the --scale option, 0 when not given. Without it, the largest
// picture of a scale with pictures (has_scale) and a whole zoom that fits
// the desktop: all of it for full screen, less window_room in height for a
// window. config.tll's scale when the desktop's size is unknown (0). A
// scale asked for without pictures is refused with a message naming the
// folder, and the choice made as without the option.
ScaleChoice choose_scale(int asked, int desktop_w, int desktop_h, bool fullscreen);
